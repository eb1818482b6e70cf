/*
 * Rewrites inline style attributes so the rich-text engine lays them out as a browser would, and
 * turns page bytes into text. AdaptHtmlForRichText walks the tags once and hands each style value
 * to AdaptStyleForRichText. Values that change are spliced into one growing copy.
 * AdaptStyleForRichText splits the declarations, collects block margin and padding side by side in
 * two TBox arrays, and writes them back as summed margins. DecodeHtmlPage picks the charset on its
 * own.
 */
#include "platform/htmlview/RichTextHtml.h"

#include "format/HtmlTags.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <array>
#include <optional>

namespace {

enum Side
{
    Top,
    Right,
    Bottom,
    Left
};
using TBox = std::array<std::optional<QString>, 4>;

// Fills Box from a shorthand value of one to four lengths, CSS order.
void ReadShorthand(const QString& Value, TBox& Box)
{
    // simplified() collapses runs of whitespace, so "4px   8px" is two parts; none or five and
    // more parts leave Box as it was. E.g. "1px 2px 3px" gives top 1px, right 2px, bottom 3px,
    // left 2px.
    const QStringList Parts = Value.simplified().split(u' ', Qt::SkipEmptyParts);
    switch (Parts.size()) {
    case 1:
        Box = {Parts[0], Parts[0], Parts[0], Parts[0]};
        break;
    case 2:
        Box = {Parts[0], Parts[1], Parts[0], Parts[1]};
        break;
    case 3:
        Box = {Parts[0], Parts[1], Parts[2], Parts[1]};
        break;
    case 4:
        Box = {Parts[0], Parts[1], Parts[2], Parts[3]};
        break;
    default:
        break;
    }
}

std::optional<Side> SideOf(QStringView Suffix)
{
    if (Suffix == u"top")
        return Top;
    if (Suffix == u"right")
        return Right;
    if (Suffix == u"bottom")
        return Bottom;
    if (Suffix == u"left")
        return Left;
    return std::nullopt;
}

// A length in pixels when it is given in px, pt or without unit.
std::optional<double> Pixels(const QString& Length)
{
    // Only a plain signed decimal with optional px or pt matches; em, % or auto give nothing. pt
    // is scaled by 4/3, so 12pt is 16 px.
    static const QRegularExpression Number(QStringLiteral("^(-?\\d+(?:\\.\\d+)?)\\s*(px|pt)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch Match = Number.match(Length.trimmed());
    if (!Match.hasMatch())
        return std::nullopt;
    const double Value = Match.captured(1).toDouble();
    return Match.captured(2).compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0 ? Value * 4 / 3
                                                                                    : Value;
}

QString Combine(const std::optional<QString>& Margin, const std::optional<QString>& Padding)
{
    // Called only for a side where Margin or Padding is set, so at least one exists. Two pixel
    // lengths add: margin 4px and padding 6pt give "12px". Otherwise the margin is kept and the
    // padding dropped.
    if (!Padding)
        return *Margin;
    if (!Margin)
        return *Padding;
    const auto M = Pixels(*Margin);
    const auto P = Pixels(*Padding);
    if (M && P)
        return QString::number(*M + *P) + QStringLiteral("px");
    return *Margin;
}

bool IsBlockTag(const QString& Name)
{
    static const QStringList Blocks = {QStringLiteral("div"),        QStringLiteral("p"),
                                       QStringLiteral("blockquote"), QStringLiteral("h1"),
                                       QStringLiteral("h2"),         QStringLiteral("h3"),
                                       QStringLiteral("h4"),         QStringLiteral("h5"),
                                       QStringLiteral("h6"),         QStringLiteral("center")};
    return Blocks.contains(Name);
}

} // namespace

QString AdaptStyleForRichText(const QString& Style, bool Block)
{
    // Padding is looked at only on block tags; a style with neither padding nor font-size comes
    // back untouched, without being split.
    const bool HasPadding = Block && Style.contains(QLatin1String("padding"), Qt::CaseInsensitive);
    if (!HasPadding && !Style.contains(QLatin1String("font-size"), Qt::CaseInsensitive))
        return Style;
    TBox Margin;
    TBox Padding;
    QStringList Kept;
    for (const QString& Declaration : Style.split(u';')) {
        const qsizetype Colon = Declaration.indexOf(u':');
        const QString Name = Declaration.left(Colon).trimmed().toLower();
        const QString Value = Colon < 0 ? QString() : Declaration.mid(Colon + 1).trimmed();
        // Compares an optional: true only when the value parsed and is zero, so font-size:0 and
        // 0pt go while font-size:small stays.
        if (Name == QLatin1String("font-size") && Pixels(Value) == 0.0)
            continue;
        const bool IsMargin = HasPadding && Name.startsWith(QLatin1String("margin"));
        const bool IsPadding = HasPadding && Name.startsWith(QLatin1String("padding"));
        // Declarations without a colon, and every other property, are kept as written; the empty
        // piece after a trailing ';' is dropped.
        if (Colon < 0 || (!IsMargin && !IsPadding)) {
            if (!Declaration.trimmed().isEmpty())
                Kept.append(Declaration);
            continue;
        }
        TBox& Box = IsMargin ? Margin : Padding;
        // 6 and 7 are the lengths of "margin" and "padding". The rest is empty for the shorthand
        // or "-top" and the like for one side. Anything else, such as margin-inline, is kept
        // unchanged. Later declarations overwrite earlier ones for the same side.
        const QStringView Rest = QStringView(Name).mid(IsMargin ? 6 : 7);
        if (Rest.isEmpty())
            ReadShorthand(Value, Box);
        else if (Rest.startsWith(u'-') && SideOf(Rest.mid(1)))
            Box[*SideOf(Rest.mid(1))] = Value;
        else
            Kept.append(Declaration);
    }
    static const char* const SideNames[] = {"top", "right", "bottom", "left"};
    // Margins are appended after all kept declarations, in top, right, bottom, left order. E.g.
    // "padding:4px;margin-top:2px" becomes margin-top:6px, then margin-right, margin-bottom and
    // margin-left each at 4px.
    for (int S = Top; S <= Left; ++S) {
        if (Margin[S] || Padding[S])
            Kept.append(QStringLiteral("margin-%1:%2")
                            .arg(QLatin1String(SideNames[S]), Combine(Margin[S], Padding[S])));
    }
    return Kept.join(u';');
}

QString AdaptHtmlForRichText(const QString& Html)
{
    // Text without "style" anywhere is returned as the same string, with no scan.
    if (!Html.contains(QLatin1String("style"), Qt::CaseInsensitive))
        return Html;
    // One forward pass into one buffer: a message of many styled tags costs its length, not its
    // length times its tags.
    QString Out;
    qsizetype Copied = 0;
    bool Changed = false;
    for (const THtmlTag& Tag : ScanHtmlTags(Html)) {
        const THtmlAttribute* Style = Tag.EndTag ? nullptr : Tag.Find(QStringLiteral("style"));
        if (!Style)
            continue;
        const QString Adapted = AdaptStyleForRichText(Style->Value, IsBlockTag(Tag.Name));
        if (Adapted == Style->Value)
            continue;
        // Out is allocated only at the first change, a quarter larger than the input to leave room
        // for longer values.
        if (!Changed) {
            Out.reserve(Html.size() + Html.size() / 4);
            Changed = true;
        }
        // Copied is passed by reference and afterwards marks where the uncopied rest of Html
        // begins.
        AppendWithHtmlAttribute(Out, Html, Copied, Tag, QStringLiteral("style"), Adapted);
    }
    if (!Changed)
        return Html;
    Out += QStringView(Html).mid(Copied);
    return Out;
}

QString DecodeHtmlPage(const QByteArray& Bytes)
{
    // A UTF-8, UTF-16LE or UTF-16BE byte-order mark, or "charset" in the first 2048 bytes, lets
    // Qt's HTML detection choose; a decoder it cannot make falls through to the checks below.
    const bool HasBom = Bytes.startsWith("\xEF\xBB\xBF") || Bytes.startsWith("\xFF\xFE") ||
                        Bytes.startsWith("\xFE\xFF");
    if (HasBom || Bytes.left(2048).toLower().contains("charset")) {
        QStringDecoder Decoder = QStringDecoder::decoderForHtml(Bytes);
        if (Decoder.isValid())
            return Decoder.decode(Bytes);
    }
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Text = Utf8.decode(Bytes);
    // Taken only when no byte sequence was invalid UTF-8.
    if (!Utf8.hasError())
        return Text;
    QStringDecoder Gb("GB18030");
    // A Qt without GB18030 support reads the bytes as Latin-1, which accepts any byte.
    return Gb.isValid() ? Gb.decode(Bytes) : QString::fromLatin1(Bytes);
}
