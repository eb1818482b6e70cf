#include "ui/main/logic/NoticeRules.h"

#include "core/UserType.h"

namespace {

const QString Gift = QStringLiteral(" 来自百宝箱的一份礼物，欢迎订阅！ ");

struct TTipTime
{
    const char* Time;
    const char* Title;
    int Kind;
};

const TTipTime Tips[] = {
    {"10:20:00", "投资技巧", 3},
    {"11:15:00", "温馨提醒", 1},
    {"13:15:00", "投资技巧", 3},
    {"14:45:00", "温馨提醒", 2},
};

} // namespace

QString RedNoticeBlock(const QString& Html)
{
    return QStringLiteral("<div style=\"line-height:20px;margin:10 5 0 10;font-size:13px;"
                          "color:#ff0000\">") +
           Html + QStringLiteral("</div>");
}

QString MaskBoxMessage(const QString& Content)
{
    const qsizetype Open = Content.indexOf(QLatin1String(">*"));
    // The stretch ends at the first closing marker after its start (they may share the "*");
    // one before it would otherwise show the hidden text again after the gift.
    const qsizetype Close = Content.indexOf(QLatin1String("*<"), Open < 0 ? 0 : Open + 1);
    // Positions as 1-based character counts: up to and including ">", from "<" on.
    const qsizetype Keep = Open < 0 ? 0 : Open + 1;
    if (Open >= 0 && Close < 0)
        return Content.left(Keep) + Gift;
    const qsizetype Resume = Close < 0 ? 0 : Close + 1;
    return Content.left(Keep) + Gift + Content.mid(Resume);
}

TBoxMessagePlan PlanBoxMessage(int MyUserType, bool RoomWindowOpen, bool InBox)
{
    TBoxMessagePlan Plan;
    Plan.Mask = RoomWindowOpen && !InBox && MyUserType != UT_Service && MyUserType != UT_SuperAdmin;
    Plan.Popup = MyUserType != UT_Expert;
    return Plan;
}

std::optional<TTimedTip> TTipSchedule::Tick(const QDate& Day, const QTime& Time)
{
    if (Day != FDay) {
        FDay = Day;
        FFired = 0;
    }
    const QString Now = Time.toString(QStringLiteral("HH:mm:ss"));
    for (int I = 0; I < int(std::size(Tips)); ++I) {
        if (Now != QLatin1String(Tips[I].Time) || (FFired & (1 << I)))
            continue;
        FFired |= 1 << I;
        return TTimedTip{QString::fromUtf8(Tips[I].Title), Tips[I].Kind};
    }
    return std::nullopt;
}
