/*
 * Turns what an expert fills in into a trade instruction: the dialog fields become a member-facing
 * line and a name=value line, the typed memo becomes the order item sent to the room, and the
 * notice markup and the teaser rule decide what members see. Only the numeric check on entry and
 * stop can fail a build.
 */
#include "TradeInstruction.h"

#include "core/UserType.h"
#include "format/ChatHtml.h"


const QString BoxTeaserText = QStringLiteral("来自百宝箱的一份礼物，欢迎订阅！");

namespace {

std::optional<double> ToNumber(const QString& Text, QString* Error)
{
    bool ok = false;
    const double value = Text.toDouble(&ok);
    if (ok)
        return value;
    if (Error)
        *Error = QStringLiteral("'%1' 不是有效的数字！").arg(Text);
    return std::nullopt;
}

} // namespace

std::optional<TInstructionText> BuildInstructionText(const TInstructionFields& Fields,
                                                     QString* Error)
{
    // Both texts use trimmed fields, so a field of spaces counts as empty and is left out.
    const QString name = Fields.Goods.Name.trimmed();
    const QString contract = Fields.Contract.trimmed();
    const QString position = Fields.Position.trimmed();
    const QString entry = Fields.Entry.trimmed();
    const QString stop = Fields.Stop.trimmed();
    const QString target = Fields.Target.trimmed();
    const QString openClose = Fields.Close ? QStringLiteral("平仓") : QStringLiteral("开仓");

    TInstructionText result;
    QString& shown = result.ZhiLin;
    shown = name;
    if (!contract.isEmpty())
        shown += QStringLiteral(",合约:") + contract;
    if (!position.isEmpty())
        shown += QStringLiteral(",仓位:") + position + QLatin1Char('%');
    if (!entry.isEmpty())
        shown += QStringLiteral(",进场点:") + entry;
    if (!stop.isEmpty())
        shown += QStringLiteral(",止损点:") + stop;
    if (!target.isEmpty())
        shown += QStringLiteral(",止盈点:") + target;
    // The direction needs both prices; with either missing it is omitted, no number check runs and
    // Error stays untouched.
    if (!entry.isEmpty() && !stop.isEmpty()) {
        const std::optional<double> in = ToNumber(entry, Error);
        if (!in)
            return std::nullopt;
        const std::optional<double> out = ToNumber(stop, Error);
        if (!out)
            return std::nullopt;
        // Entry above stop reads as long: entry 10, stop 9 gives 多头; entry 9, stop 10, or equal
        // prices give 空头.
        shown += *in - *out > 0 ? QStringLiteral(",多头") : QStringLiteral(",空头");
    }
    shown += QLatin1Char(',') + openClose;

    QString& hidden = result.HeYue;
    // Code, name and unit always appear, even when empty; only the optional fields below are
    // skipped when blank, and position gets no % sign here, unlike the shown line.
    hidden = QStringLiteral("交易品种代码=") + Fields.Goods.Code + QStringLiteral(",交易品种=") +
             Fields.Goods.Name + QStringLiteral(",交易单位=") + Fields.Goods.Unit;
    // Fixed order, so the keys always come in this sequence.
    const std::pair<const char16_t*, const QString*> pairs[] = {
        {u",合约=", &contract}, {u",仓位=", &position}, {u",进场点=", &entry},
        {u",止损点=", &stop},   {u",止盈点=", &target}};
    for (const auto& [key, value] : pairs)
        if (!value->isEmpty())
            hidden += QString::fromUtf16(key) + *value;
    hidden += QLatin1Char(',') + openClose;
    return result;
}

std::optional<TOrderItem> BuildRoomOrder(int RoomID, const QString& RoomDeptID,
                                         const QString& Text, const QString& FontString,
                                         const QString& HideString, const QString& GoodsType)
{
    // A blank or whitespace-only memo gives no order; otherwise the trimmed text goes through
    // TextToHtml and the other values are copied as given.
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    TOrderItem item;
    item.RoomID = RoomID;
    item.Deptid = RoomDeptID;
    item.Content = TextToHtml(text, true);
    item.FontString = FontString;
    item.HideString = HideString;
    item.GoodsType = GoodsType;
    return item;
}

QString InstructionNoticeHtml(const QString& RoomName, const QString& Text)
{
    // Escaped, unlike a room notice's own HTML: the instruction is typed text and every member's
    // reminder shows it.
    return QStringLiteral("<div style=\"line-height:20px;margin:5 3 0 5;font-size:13px;"
                          "color:#ff0000;font-weight:bold\">") +
           RoomName.toHtmlEscaped() +
           QStringLiteral("：<div style=\"margin-top:3px;color:#000000;font-weight:normal;"
                          "font-family:黑体;\">* ") +
           Text.toHtmlEscaped() +
           QStringLiteral(" *</div> <div style=\"margin-top:3px;color:#ff0000;font-weight:bold；"
                          "font-size:11px\">此观点为专家个人交易备忘录，仅供参考</div></div>");
}

// Every condition must hold for the teaser: outside the box, not creator or assistant, viewer
// neither service nor super admin, and Flag nonzero; any one failing shows the real content.
bool ShowsBoxTeaser(bool InBox, bool IsCreatorOrAssistant, int ViewerType, int Flag)
{
    return !InBox && !IsCreatorOrAssistant && ViewerType != UT_Service &&
           ViewerType != UT_SuperAdmin && Flag != 0;
}
