/*
 * Runs received chat content through the same preparation and formatting as a real message and
 * checks that the resulting HTML entry keeps a narrow shape. It must be two top-level elements,
 * header then body, built only from listed elements and attributes, with bounded lengths and
 * allowed picture sources, and with no more than MaxPictures pictures besides faces.
 * EntryCaseFromBytes splits raw bytes into content, font JSON and picture data. CheckReceivedEntry
 * prepares them, formats both the view form and the history form, and passes each to EntryFault,
 * which returns the first fault it meets or an empty string. FuzzReceivedHtmlOne aborts on a fault
 * so the fuzzer keeps the input.
 */
#include "FuzzReceivedHtml.h"

#include "format/ChatHtml.h"
#include "format/HtmlTags.h"
#include "format/InlineTokens.h"
#include "format/ReceivedContent.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

// Picture sources below this root, or below the path built from OldHost, are accepted, and the
// same root is given to the preparation policy.
const QString ImageRoot = QStringLiteral("http://pics.example.test/chat/");
const QString OldHost = QStringLiteral("img.example.test");
// The source the preparation writes for a picture that is still waiting; it is accepted as it
// stands.
const QString WaitSrc = QStringLiteral("file:///opt/quillon/images/WaitImg.gif");
// Fixed, so that entries differ only by the fuzzed input.
const QString Date = QStringLiteral("2024-03-01 09:30:00");
// Enforced by EntryFault and also given to the policy; face pictures are not counted against it.
constexpr int MaxPictures = 5;

// The elements an entry may open and close, and the only ones that may carry a style attribute; br
// and img are allowed separately as void elements.
const QStringList Containers = {QStringLiteral("div"),  QStringLiteral("p"), QStringLiteral("span"),
                                QStringLiteral("font"), QStringLiteral("b"), QStringLiteral("i"),
                                QStringLiteral("u"),    QStringLiteral("a")};

// The only properties a style attribute may set.
const QStringList StyleProperties = {
    QStringLiteral("color"),           QStringLiteral("background-color"),
    QStringLiteral("font-family"),     QStringLiteral("font-size"),
    QStringLiteral("font-weight"),     QStringLiteral("font-style"),
    QStringLiteral("text-decoration"), QStringLiteral("text-align"),
    QStringLiteral("line-height"),     QStringLiteral("margin"),
    QStringLiteral("margin-top"),      QStringLiteral("margin-right"),
    QStringLiteral("margin-bottom"),   QStringLiteral("margin-left"),
    QStringLiteral("padding"),         QStringLiteral("padding-top"),
    QStringLiteral("padding-right"),   QStringLiteral("padding-bottom"),
    QStringLiteral("padding-left")};

// The face pictures as the expansion writes them.
const QSet<QString>& FaceSources()
{
    // Computed once. N is zero-padded to two digits, so the tokens run from "01.gif" to "120.gif",
    // and the set holds the src that the expansion actually writes for each.
    static const QSet<QString> Sources = [] {
        QSet<QString> Set;
        for (int N = 1; N <= 120; ++N) {
            const QString Html = ReplaceFaceTokens(
                MakeFaceToken(QStringLiteral("%1.gif").arg(N, 2, 10, QLatin1Char('0'))));
            const std::optional<THtmlTag> Tag = ReadHtmlTag(Html, 0);
            if (Tag && Tag->Find(QStringLiteral("src")))
                Set.insert(Tag->Find(QStringLiteral("src"))->Value);
        }
        return Set;
    }();
    return Sources;
}

// A length is a number with a unit; none may be negative or larger than a few lines.
QString LengthFault(const QString& Property, const QString& Value)
{
    static const QRegularExpression Number(QStringLiteral("(-?)(\\d+(?:\\.\\d+)?)([a-z%]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const bool LineHeight = Property == QLatin1String("line-height");
    // Only font-size, line-height, margin* and padding* are length checked; any other property
    // returns with no fault.
    if (!LineHeight && !Property.startsWith(QLatin1String("margin")) &&
        !Property.startsWith(QLatin1String("padding")) && Property != QLatin1String("font-size"))
        return {}; // names and colours may hold digits and dashes
    // Every number in the value is checked: "4px 2em" on a margin passes (4 ≤ 100, 2 ≤ 6), while a
    // unitless "7" on line-height fails because its bound is 6.
    for (auto It = Number.globalMatch(Value); It.hasNext();) {
        const QRegularExpressionMatch M = It.next();
        if (!M.captured(1).isEmpty())
            return QStringLiteral("negative length in ") + Property;
        const double N = M.captured(2).toDouble();
        const QString Unit = M.captured(3).toLower();
        // An unknown unit gets the bound -1, so any number with that unit is a fault.
        const double Bound = Unit == QLatin1String("px")   ? 100
                             : Unit == QLatin1String("pt") ? 75
                             : Unit == QLatin1String("em") ? 6
                             : Unit == QLatin1String("%")  ? 600
                             : Unit.isEmpty()              ? (LineHeight ? 6 : 100)
                                                           : -1;
        if (Bound < 0 || N > Bound)
            return QStringLiteral("unbounded length %1 in %2").arg(M.captured(0), Property);
    }
    return {};
}

QString StyleFault(const QString& Style)
{
    // Empty declarations, such as the one after a trailing ';', are skipped; the property is
    // trimmed and lower-cased before the list lookup, and the value is kept as written.
    for (const QString& Declaration : Style.split(u';')) {
        if (Declaration.trimmed().isEmpty())
            continue;
        const qsizetype Colon = Declaration.indexOf(u':');
        if (Colon < 0)
            return QStringLiteral("declaration without value: ") + Declaration;
        const QString Property = Declaration.left(Colon).trimmed().toLower();
        const QString Value = Declaration.mid(Colon + 1);
        if (!StyleProperties.contains(Property))
            return QStringLiteral("style property ") + Property;
        // A '(' rules out function values such as url(...), a backslash rules out CSS escapes, and
        // '<' rules out markup inside the value.
        if (Value.contains(u'(') || Value.contains(u'\\') || Value.contains(u'<'))
            return QStringLiteral("active style value ") + Value;
        if (QString Fault = LengthFault(Property, Value); !Fault.isEmpty())
            return Fault;
    }
    return {};
}

bool IsWebLink(const QString& Value)
{
    const QUrl Url(Value);
    const QString Scheme = Url.scheme().toLower();
    // Only http and https links that have a host pass, so relative links and links with other
    // schemes are refused.
    return Url.isValid() && !Url.host().isEmpty() &&
           (Scheme == QLatin1String("http") || Scheme == QLatin1String("https"));
}

bool IsAllowedPicture(const QString& Src)
{
    // The wait picture and the face pictures pass by exact match; any other source must lie below
    // one of the two roots and carry no query, fragment or user info.
    if (Src == WaitSrc || FaceSources().contains(Src))
        return true;
    const QUrl Url(Src);
    if (Url.hasQuery() || Url.hasFragment() || !Url.userInfo().isEmpty())
        return false;
    return IsUrlBelowRoot(Url, ImageRoot) ||
           IsUrlBelowRoot(Url,
                          QStringLiteral("http://") + OldHost + QStringLiteral("/chat/images/"));
}

QString AttributeFault(const QString& Element, const THtmlAttribute& Attr)
{
    const QString& Name = Attr.Name;
    const QString& Value = Attr.Value;
    bool Ok = false;
    // Style is checked first on any container, so a div may carry style as well as align.
    if (Name == QLatin1String("style") && Containers.contains(Element)) {
        const QString Fault = StyleFault(Value);
        if (!Fault.isEmpty())
            return Fault;
        Ok = true;
    } else if (Element == QLatin1String("div") || Element == QLatin1String("p")) {
        Ok = Name == QLatin1String("align");
    } else if (Element == QLatin1String("font")) {
        Ok = (Name == QLatin1String("color") || Name == QLatin1String("face") ||
              Name == QLatin1String("size")) &&
             !Value.contains(u';') && !Value.contains(u'(');
    } else if (Element == QLatin1String("a")) {
        Ok = (Name == QLatin1String("href") && IsWebLink(Value)) ||
             (Name == QLatin1String("target") && Value == QLatin1String("_blank"));
    } else if (Element == QLatin1String("img")) {
        // width and height must be whole numbers from 0 to 2000: "2000" passes, while "2001", "-1"
        // and "50%" fail.
        bool Number = false;
        const int Side = Value.toInt(&Number);
        Ok = (Name == QLatin1String("src") && IsAllowedPicture(Value)) ||
             Name == QLatin1String("id") || Name == QLatin1String("border") ||
             ((Name == QLatin1String("width") || Name == QLatin1String("height")) && Number &&
              Side >= 0 && Side <= 2000);
    }
    // An element with no branch above, such as br, or a container given any attribute besides
    // style, gets a fault here.
    return Ok ? QString() : QStringLiteral("attribute %1=\"%2\" on %3").arg(Name, Value, Element);
}

// The waiting and stored pictures of the picture list are written in the exact form every
// client stores (an unescaped onerror that no view here runs); read that form as what it means.
QString PlainPictureTags(const QString& Entry)
{
    // The id must be 32 hex digits and the src may hold no quote or angle bracket. Only this exact
    // spelling is rewritten, so any other onerror still fails the attribute check.
    static const QRegularExpression Tag(
        QStringLiteral("<img id=\"([0-9a-fA-F]{32})\" border=\"0\" src=\"([^\"<>]*)\" "
                       "onerror=\"this\\.src=\"errorimg\\.gif\"\">"));
    QString Plain = Entry;
    // The rewrite keeps id and src and drops border and onerror.
    return Plain.replace(Tag, QStringLiteral("<img id=\"\\1\" src=\"\\2\">"));
}

QString EntryFault(const QString& Formatted)
{
    const QString Entry = PlainPictureTags(Formatted);
    const qsizetype Size = Entry.size();
    QStringList Open;
    int Closed = 0; // top-level elements closed: the header, then the body
    int Pictures = 0;
    // The entry is scanned as alternating text and tags, with Open holding the stack of unclosed
    // element names.
    qsizetype Pos = 0;
    while (Pos < Size) {
        qsizetype Lt = Entry.indexOf(u'<', Pos);
        if (Lt < 0)
            Lt = Size;
        const QStringView Text = QStringView(Entry).mid(Pos, Lt - Pos);
        // Text may hold no '>' and may appear only inside an open element.
        if (Text.contains(u'>'))
            return QStringLiteral("raw \">\" in text");
        if (!Text.isEmpty() && Open.isEmpty())
            return QStringLiteral("text outside the entry");
        if (Lt == Size)
            break;
        const std::optional<THtmlTag> Tag = ReadHtmlTag(Entry, int(Lt));
        // Each '<' must begin a tag that ReadHtmlTag reads and that ends in '>', with no other '<'
        // before that end.
        if (!Tag || Entry[Tag->End - 1] != u'>')
            return QStringLiteral("a \"<\" that is no tag at %1").arg(Lt);
        if (QStringView(Entry).mid(Lt + 1, Tag->End - Lt - 1).contains(u'<'))
            return QStringLiteral("\"<\" inside a tag at %1").arg(Lt);
        const QString& Name = Tag->Name;
        const bool Void = Name == QLatin1String("br") || Name == QLatin1String("img");
        if (!Void && !Containers.contains(Name))
            return QStringLiteral("element ") + Name;
        if (Tag->EndTag) {
            // An end tag must close the innermost open element, and void elements take no end tag.
            if (Void || Open.isEmpty() || Open.last() != Name)
                return QStringLiteral("</%1> closes what it did not open").arg(Name);
            Open.removeLast();
            // Closed rises each time the stack empties, and the second top-level close must end
            // the entry exactly. In "<div>h</div><div>b</div>" the header closes first and the
            // body closes at the last character.
            if (Open.isEmpty() && ++Closed == 2 && Tag->End != Size)
                return QStringLiteral("content closed the entry at %1").arg(Lt);
        } else {
            // No third top-level element may start once the header and the body are closed.
            if (Open.isEmpty() && Closed >= 2)
                return QStringLiteral("element after the entry");
            QSet<QString> Seen;
            for (const THtmlAttribute& Attr : Tag->Attributes) {
                // A repeated attribute name is a fault even when both of its values would pass.
                if (Seen.contains(Attr.Name))
                    return QStringLiteral("attribute %1 twice").arg(Attr.Name);
                Seen.insert(Attr.Name);
                if (QString Fault = AttributeFault(Name, Attr); !Fault.isEmpty())
                    return Fault;
            }
            if (Name == QLatin1String("img")) {
                const THtmlAttribute* Src = Tag->Find(QStringLiteral("src"));
                if (!Src)
                    return QStringLiteral("picture without source");
                // Face pictures are free; every other picture counts toward MaxPictures.
                Pictures += FaceSources().contains(Src->Value) ? 0 : 1;
            }
            if (!Void)
                Open.append(Name);
        }
        Pos = Tag->End;
    }
    if (!Open.isEmpty())
        return QStringLiteral("left open: ") + Open.join(u',');
    if (Closed != 2)
        return QStringLiteral("not a header and a body");
    if (Pictures > MaxPictures)
        return QStringLiteral("%1 pictures").arg(Pictures);
    return {};
}

} // namespace

TEntryCase EntryCaseFromBytes(QByteArrayView Bytes)
{
    // Fields that the input lacks become empty, and parts beyond the third are ignored.
    const QList<QByteArray> Parts = QByteArray(Bytes.data(), Bytes.size()).split('\x1f');
    TEntryCase Case;
    Case.Content = QString::fromUtf8(Parts.value(0));
    Case.FontJson = QString::fromUtf8(Parts.value(1));
    Case.ImgData = QString::fromUtf8(Parts.value(2));
    return Case;
}

QString CheckReceivedEntry(const TEntryCase& Case)
{
    // Set on every call to OldHost, the same host whose picture path IsAllowedPicture accepts.
    SetImageHost(OldHost);
    TReceivedHtmlPolicy Policy = MakeReceivedHtmlPolicy(ImageRoot, TContentLimits{});
    // The policy gets the same picture limit that EntryFault enforces.
    Policy.MaxPictures = MaxPictures;
    const TReceivedContent Content =
        PrepareReceivedContent(Case.Content, Case.ImgData, WaitSrc, ImageRoot, Policy);
    const struct
    {
        const char* What;
        QString Content;
    } Forms[] = {{"view", Content.Display}, {"history", Content.History}};
    for (const auto& Form : Forms) {
        const QString Entry =
            FormatChatEntry(1, false, QStringLiteral("张三"), Case.FontJson, Form.Content, Date);
        const QString Fault = EntryFault(Entry);
        if (!Fault.isEmpty())
            return QStringLiteral("%1: %2\n%3").arg(QLatin1String(Form.What), Fault, Entry);
    }
    return {};
}

int FuzzReceivedHtmlOne(const uint8_t* Data, size_t Size)
{
    const QString Fault = CheckReceivedEntry(
        EntryCaseFromBytes(QByteArrayView(reinterpret_cast<const char*>(Data), qsizetype(Size))));
    // Any fault ends the run with abort, which the fuzzer treats as a crash and keeps the input
    // for.
    if (!Fault.isEmpty()) {
        std::fprintf(stderr, "received entry fault: %s\n", Fault.toUtf8().constData());
        std::abort();
    }
    return 0;
}
