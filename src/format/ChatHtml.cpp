/*
 * Assembles the HTML of chat, history, system, alert and notice entries from fixed templates. Font
 * descriptors become inline style through FontStyle. Typed text goes through AppendEscaped and
 * then, optionally, through LinkAddresses. The old image host is one process-wide string that a
 * read-write lock guards.
 */
#include "format/ChatHtml.h"

#include "format/ReceivedHtml.h"

#include <QReadWriteLock>

namespace {

// Many threads can read the host at once; SetImageHost excludes them while it writes.
QReadWriteLock HostLock;
// A function-local static, built on first use.
QString& HostValue()
{
    static QString Host;
    return Host;
}

// The style declarations of a font, each starting with ";". The caller closes the attribute.
QString FontStyle(const TChatFont& Font)
{
    // The name arrives with every message; one that could end the declaration or the attribute
    // reads as the default font.
    const QString Name = IsSafeFontName(Font.Name) ? Font.Name : QString();
    // ColorToHtml returns "#RRGGBB"; its "#" is dropped because the template writes its own.
    // Colour 255 gives ";color:#FF0000".
    QString Style = QStringLiteral(";font-family:") + Name + QStringLiteral(";color:#") +
                    ColorToHtml(Font.Color).mid(1) + QStringLiteral(";font-size:") +
                    QString::number(Font.Size) + QStringLiteral("pt");
    if (Font.Bold)
        Style += QStringLiteral(";font-weight:bold");
    if (Font.Italic)
        Style += QStringLiteral(";font-style:italic");
    // The declaration is always present. Without underline its value is empty.
    Style += QStringLiteral(";text-decoration:");
    if (Font.Underline)
        Style += QStringLiteral(" underline ");
    return Style;
}

QString ChatHeader(int FromUserType, const QString& Name, const QString& Date)
{
    const QString Bold = QStringLiteral(
        "<DIV style=\"padding-bottom:0px; padding-left:5px; padding-top:6px;font-size:10pt;"
        "font-weight:bold;color:%1\">【%2】%3&nbsp;&nbsp;%4</DIV>");
    // The header colour comes from the user type: 1 is brown, 2 is blue with a fixed label after
    // the name, 4 is red, and 3 and 99 are black. Any other type gets the plain, unbold header
    // with wider padding.
    switch (FromUserType) {
    case 1:
        return Bold.arg(QStringLiteral("#B06704"), Name, QString(), Date);
    case 2:
        return Bold.arg(QStringLiteral("#0000ff"), Name, QStringLiteral("专家"), Date);
    case 4:
        return Bold.arg(QStringLiteral("#ff0000"), Name, QString(), Date);
    case 3:
    case 99:
        return Bold.arg(QStringLiteral("black"), Name, QString(), Date);
    default:
        return QStringLiteral("<DIV style=\"padding-bottom:0px; padding-left:10px; padding-top:6px;"
                              "font-size:10pt;color:#000000\">") +
               Name + QStringLiteral("&nbsp;&nbsp;") + Date + QStringLiteral("</DIV>");
    }
}

QString ChatBody(const QString& FontJson, const QString& Content)
{
    // The descriptor is parsed here. A bad one gives JsonToFont's defaults. Content is inserted as
    // given.
    return QStringLiteral("<DIV style=\"line-height:100%;padding-left:10px; padding-bottom:0px;"
                          "padding-top:2px;") +
           FontStyle(JsonToFont(FontJson)) +
           QStringLiteral("\"><span style=\"line-height:130%;\">") + Content +
           QStringLiteral("</span></DIV>");
}

void AppendEscaped(QString& Out, const QString& Text)
{
    Out.reserve(Text.size() * 2);
    QChar Previous;
    // Previous remembers the prior character so that CR LF gives one break. "a\r\nb" becomes
    // "a&nbsp;<br>\nb", and so does "a\nb".
    for (const QChar C : Text) {
        switch (C.unicode()) {
        case u'&':
            Out += QLatin1String("&amp;");
            break;
        case u'<':
            Out += QLatin1String("&lt;");
            break;
        case u'>':
            Out += QLatin1String("&gt;");
            break;
        case u'\r':
            Out += QLatin1String("&nbsp;<br>");
            break;
        case u'\n':
            // Text typed here ends lines with a line feed alone; give it the break a carriage
            // return gets, so a line end shows the same whoever typed it.
            if (Previous != u'\r')
                Out += QLatin1String("&nbsp;<br>");
            Out += C;
            break;
        // HTML collapses runs of blanks; non-breaking spaces keep each one.
        case u' ':
            Out += QLatin1String("&nbsp;");
            break;
        default:
            Out += C;
        }
        Previous = C;
    }
}

QString LinkAddresses(const QString& Html)
{
    static const QLatin1String Scheme("http://");
    static const QLatin1String Space("&nbsp;");
    QString Out;
    qsizetype Pos = 0;
    while (true) {
        // The input is already escaped, so spaces are "&nbsp;". An address therefore runs to the
        // next "&nbsp;", which also stands before every line break.
        const qsizetype Begin = Html.indexOf(Scheme, Pos, Qt::CaseInsensitive);
        if (Begin < 0)
            break;
        qsizetype End = Html.indexOf(Space, Begin);
        if (End < 0)
            End = Html.size();
        const QString Address = Html.mid(Begin, End - Begin);
        QString Href = Address;
        // A quotation mark would end the attribute early and spill the rest into the tag.
        Href.replace(u'"', QLatin1String("%22"));
        Out += QStringView(Html).mid(Pos, Begin - Pos);
        Out += QStringLiteral("<a href=\"") + Href +
               QStringLiteral("\" target=\"_blank\"><font color=\"#0000ff\">") + Address +
               QStringLiteral("</font></a>");
        // Scanning resumes at the "&nbsp;", which the next round copies as text.
        Pos = End;
    }
    // Pos moves only when an address was found, because End is always past the seven-character
    // scheme. An input without addresses is returned uncopied.
    if (Pos == 0)
        return Html;
    Out += QStringView(Html).mid(Pos);
    return Out;
}

} // namespace

QString FormatChatEntry(int FromUserType, bool FromUserIBTeach, const QString& Name,
                        const QString& FontJson, const QString& Content, const QString& Date)
{
    Q_UNUSED(FromUserIBTeach)
    return ChatHeader(FromUserType, Name, Date) + ChatBody(FontJson, Content);
}

QString FormatHistoryEntry(const QString& Name, const QString& Content, const QString& FontJson,
                           const QString& Date)
{
    return QStringLiteral("<DIV style=\"padding-bottom:0px; padding-left:5px; padding-top:6px;"
                          "font-size:10pt;color:#000000\">") +
           Name + QStringLiteral("&nbsp;&nbsp;") + Date + QStringLiteral("</DIV>") +
           ChatBody(FontJson, Content);
}

QString FormatSystemLine(const QString& Title, const QString& Text)
{
    QString Html = QStringLiteral("<DIV style=\"padding:10px;font-size:14px;color:#ff0000\">"
                                  "(*#?$*)&nbsp;&nbsp;") +
                   Text + QStringLiteral("</DIV>");
    // The title replaces the marker, without regard to case, anywhere in the assembled line.
    return Html.replace(QLatin1String("(*#?$*)"), Title, Qt::CaseInsensitive);
}

QString FormatAlertLine(const QString& Text)
{
    return QStringLiteral("<DIV style=\"padding-bottom:2px; padding-top:2px;font-size:11pt;"
                          "color:#ff0000\">") +
           Text + QStringLiteral("</DIV>");
}

QString FormatNoticeEntry(const QString& Text, const TChatFont& Font)
{
    // Differs from FormatNoticeBody only in line height and right padding.
    return QStringLiteral("<DIV style=\"line-height:20px;padding:5px 5px 5px 5px;") +
           FontStyle(Font) + QStringLiteral("\">") + TextToHtml(Text, true) +
           QStringLiteral(" </DIV>");
}

QString FormatNoticeBody(const QString& Text, const TChatFont& Font)
{
    return QStringLiteral("<DIV style=\"line-height:150%;padding:5px 0px 5px 5px;") +
           FontStyle(Font) + QStringLiteral("\">") + TextToHtml(Text, true) +
           QStringLiteral(" </DIV>");
}

QString TextToHtml(const QString& Text, bool Links)
{
    QString Html;
    AppendEscaped(Html, Text);
    // Links are added after escaping, so their own markup is not escaped.
    return Links ? LinkAddresses(Html) : Html;
}

QString MakeImageTag(const QString& ID, const QString& Src)
{
    // The id and the address come from the sender's picture list.
    return QStringLiteral("<img id=\"") + ID.toHtmlEscaped() +
           QStringLiteral("\" border=\"0\" src=\"") + Src.toHtmlEscaped() +
           QStringLiteral("\" onerror=\"this.src=\"errorimg.gif\"\">");
}

void SetImageHost(const QString& Host)
{
    QWriteLocker Lock(&HostLock);
    // Spaces around the value in the settings file would otherwise end up inside every image
    // address.
    HostValue() = Host.trimmed();
}

QString ImageHost()
{
    QReadLocker Lock(&HostLock);
    return HostValue();
}

QString OldImageBase()
{
    return QStringLiteral("http://") + ImageHost() + QStringLiteral("/chat/images/");
}
