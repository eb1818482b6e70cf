/*
 * Cleans HTML written by other users against an allowlist in one forward pass. TCleaner walks the
 * text, escaping loose ">" and unreadable "<", skipping comments, declarations and raw-text
 * elements, dropping unknown tags while keeping their text, and writing allowed start tags with
 * only the attributes CleanAttribute and CleanStyle accept. A stack of open containers lets end
 * tags close only what the content opened, and what stays open is closed at the end.
 * CleanReceivedHtml cuts long input at a position outside tags and entities first;
 * RewriteOldImageToken runs before cleaning and ChangeCleanText after it, both touching only text
 * between tags.
 */
#include "format/ReceivedHtml.h"

#include "format/ChatHtml.h"
#include "format/HtmlTags.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <optional>

namespace {

// Deeper nesting than any template uses only costs layout time.
constexpr int MaxOpenElements = 64;
// Largest width or height in pixels an img attribute may give.
constexpr int MaxPictureSide = 2000;

// Only Container names go on the open-element stack, so a Void end tag such as "</img>" finds
// nothing to close and is dropped.
enum class TKind
{
    Container, // kept with its end tag
    Void,      // kept, has no end tag
    Dropped,   // removed, its text kept
    RawText    // removed with its text
};

// Names are compared exactly against lower-case lists; a name in no list and not "br" or "img" is
// Dropped, so unknown elements lose their tags but keep their text.
TKind KindOf(const QString& Name)
{
    static const QStringList Containers = {
        QStringLiteral("div"), QStringLiteral("p"), QStringLiteral("span"), QStringLiteral("font"),
        QStringLiteral("b"),   QStringLiteral("i"), QStringLiteral("u"),    QStringLiteral("a")};
    static const QStringList RawText = {
        QStringLiteral("script"), QStringLiteral("style"),    QStringLiteral("title"),
        QStringLiteral("head"),   QStringLiteral("textarea"), QStringLiteral("xmp"),
        QStringLiteral("iframe"), QStringLiteral("object"),   QStringLiteral("noscript")};
    if (Containers.contains(Name))
        return TKind::Container;
    if (Name == QLatin1String("br") || Name == QLatin1String("img"))
        return TKind::Void;
    return RawText.contains(Name) ? TKind::RawText : TKind::Dropped;
}

// Whole-value match, ignoring case; each pattern is compiled once per thread.
bool Matches(const QString& Pattern, const QString& Value)
{
    // Per-thread, so no locking is needed; it grows only by the fixed literal patterns this file
    // passes.
    thread_local QHash<QString, QRegularExpression> Compiled;
    auto It = Compiled.find(Pattern);
    if (It == Compiled.end())
        It = Compiled.insert(Pattern,
                             QRegularExpression(QRegularExpression::anchoredPattern(Pattern),
                                                QRegularExpression::CaseInsensitiveOption));
    return It->match(Value.trimmed()).hasMatch();
}

bool IsSafeColor(const QString& Value)
{
    // Accepts "#abc", "#a0b1c2" or one word of up to 20 letters such as "red"; anything with
    // parentheses, like rgb(0,0,0), or with blanks inside fails.
    static const QRegularExpression Color(
        QStringLiteral("^(#[0-9a-f]{3}|#[0-9a-f]{6}|[a-z]{1,20})$"),
        QRegularExpression::CaseInsensitiveOption);
    return Color.match(Value.trimmed()).hasMatch();
}

// A family list as a style or a font element names it: safe names, each maybe quoted.
bool IsSafeFontFamily(const QString& Value)
{
    // Example: "'My Font', serif" gives "'My Font'" and " serif"; trimming and stripping the
    // matching quotes leaves "My Font" and "serif", each checked by IsSafeFontName. An empty value
    // or an empty item (as in "a,,b") fails, though IsSafeFontName alone accepts the empty name.
    const QStringList Names = Value.split(u',');
    for (QString Name : Names) {
        Name = Name.trimmed();
        if (Name.size() >= 2 && (Name.front() == u'\'' || Name.front() == u'"') &&
            Name.back() == Name.front())
            Name = Name.mid(1, Name.size() - 2);
        if (Name.isEmpty() || !IsSafeFontName(Name))
            return false;
    }
    return true;
}

// Lengths, percentages, colours and keywords; never a function (url(), expression()), an
// escape, a quote or a negative length that would pull text over the entry above.
bool IsPlainCssValue(const QString& Value)
{
    // Only letters, digits, blanks and "#%.,_-" pass, which shuts out parentheses, quotes,
    // backslashes and semicolons.
    static const QRegularExpression Plain(QStringLiteral("^[a-z0-9 #%.,_-]*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A minus at the start or after a blank or comma is a negative number: "0 -5px" fails, while
    // "x-small" passes because its minus follows a letter.
    static const QRegularExpression Negative(QStringLiteral("(^|[\\s,])-"));
    return Plain.match(Value).hasMatch() && !Negative.match(Value).hasMatch();
}

// Upper bounds of one length, per unit; a unit left at 0 is not accepted.
struct TLengthBounds
{
    double Px = 0;
    double Pt = 0;
    double Em = 0;
    double Percent = 0;
    double Plain = 0; // a number without unit
};

bool IsBoundedLength(const QString& Value, const TLengthBounds& Bounds)
{
    // One to six integer digits, an optional fraction and an optional unit; there is no sign, so
    // negative lengths never match. Example: "24PX" gives Number 24, Unit "px" and the Px bound.
    static const QRegularExpression Length(
        QStringLiteral("^(\\d{1,6}(?:\\.\\d{1,6})?)(px|pt|em|%)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch Match = Length.match(Value.trimmed());
    if (!Match.hasMatch())
        return false;
    const double Number = Match.captured(1).toDouble();
    const QString Unit = Match.captured(2).toLower();
    const double Bound = Unit == QLatin1String("px")   ? Bounds.Px
                         : Unit == QLatin1String("pt") ? Bounds.Pt
                         : Unit == QLatin1String("em") ? Bounds.Em
                         : Unit == QLatin1String("%")  ? Bounds.Percent
                                                       : Bounds.Plain;
    // Zero passes for every unit, even one whose bound is 0: padding "0" passes, padding "5"
    // fails.
    return Number == 0 || Number <= Bound;
}

// A font size larger than a heading would let one message fill the view; spacing past a few
// lines pushes every later entry out of sight.
bool IsBoundedValue(const QString& Property, const QString& Value)
{
    if (Property == QLatin1String("font-size"))
        return Matches(QStringLiteral("(xx?-)?(small|large)|medium|smaller|larger"), Value) ||
               IsBoundedLength(Value, {.Px = 96, .Pt = 72, .Em = 6, .Percent = 600, .Plain = 96});
    // A unitless line height multiplies the font size, hence its Plain bound of 6 against 96 for
    // font-size.
    if (Property == QLatin1String("line-height"))
        return Matches(QStringLiteral("normal"), Value) ||
               IsBoundedLength(Value, {.Px = 96, .Pt = 72, .Em = 6, .Percent = 600, .Plain = 6});
    if (Property.startsWith(QLatin1String("margin")) ||
        Property.startsWith(QLatin1String("padding"))) {
        // The shorthand takes up to four parts, each checked alone: "10px auto" passes for margin,
        // but for padding "auto" fails, as does any non-zero unitless number since Plain stays 0.
        // An empty value gives one empty part, which fails.
        const QStringList Parts = Value.simplified().split(u' ');
        if (Parts.size() > 4)
            return false;
        for (const QString& Part : Parts)
            if (!(Property.startsWith(QLatin1String("margin")) &&
                  Part.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) &&
                !IsBoundedLength(Part, {.Px = 100, .Pt = 75, .Em = 6, .Percent = 50}))
                return false;
        return true;
    }
    // The other allowed properties (font-weight, text-align and so on) are limited only by
    // IsPlainCssValue.
    return true;
}

bool IsAllowedStyleProperty(const QString& Name)
{
    static const QStringList Properties = {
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
    return Properties.contains(Name);
}

// The declarations of a style attribute that are allowed, in their order, written as the
// templates write them; empty when none is.
QString CleanStyle(const QString& Style)
{
    QStringList Kept;
    // Set when anything is removed; only then is the style rebuilt from the kept declarations
    // joined by ";", e.g. "color:red; position:absolute" becomes "color:red". If all are removed
    // the result is empty and CleanAttribute drops the attribute.
    bool Dropped = false;
    for (const QString& Declaration : Style.split(u';')) {
        const qsizetype Colon = Declaration.indexOf(u':');
        if (Colon < 0) {
            // A blank piece, as after a trailing ";", does not count as removed.
            Dropped = Dropped || !Declaration.trimmed().isEmpty();
            continue;
        }
        // Trimmed and lower-cased, so "COLOR : red" is checked as color; the declaration is kept
        // as written.
        const QString Name = Declaration.left(Colon).trimmed().toLower();
        const QString Value = Declaration.mid(Colon + 1).trimmed();
        if (!IsAllowedStyleProperty(Name)) {
            Dropped = true;
            continue;
        }
        // "color" and "background-color" both end in "color" and get the colour check.
        const bool Ok = Name == QLatin1String("font-family") ? IsSafeFontFamily(Value)
                        : Name.endsWith(QLatin1String("color"))
                            ? IsSafeColor(Value)
                            : IsPlainCssValue(Value) && IsBoundedValue(Name, Value);
        if (Ok)
            Kept.append(Declaration);
        else
            Dropped = true;
    }
    // What the templates write comes back exactly as it was.
    return Dropped ? Kept.join(u';') : Style;
}

bool IsWebAddress(const QString& Value)
{
    const QUrl Url(Value.trimmed());
    const QString Scheme = Url.scheme().toLower();
    return Url.isValid() && !Url.host().isEmpty() &&
           (Scheme == QLatin1String("http") || Scheme == QLatin1String("https"));
}

bool IsAllowedPicture(const QString& Src, const TReceivedHtmlPolicy& Policy)
{
    const QUrl Url(Src.trimmed());
    if (!IsWebAddress(Src) || !Url.userInfo().isEmpty())
        return false;
    for (const QString& Root : Policy.ImageRoots)
        if (IsUrlBelowRoot(Url, Root))
            return true;
    return false;
}

// Query and fragment only name the same picture again (big.png?1, big.png?2, ...), each one
// fetched and decoded anew; the picture is asked for under its path alone.
QString PictureAddress(const QString& Src)
{
    const QUrl Url(Src.trimmed());
    if (!Url.hasQuery() && !Url.hasFragment())
        return Src.trimmed();
    return Url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

bool IsPictureSide(const QString& Value)
{
    bool Ok = false;
    // toInt fails on units and fractions, so "100px" or "50%" are refused.
    const int Pixels = Value.trimmed().toInt(&Ok);
    return Ok && Pixels >= 0 && Pixels <= MaxPictureSide;
}

// The cleaned value of one attribute, or nothing when the attribute is dropped.
std::optional<QString> CleanAttribute(const QString& Tag, const THtmlAttribute& Attr,
                                      const TReceivedHtmlPolicy& Policy)
{
    const QString& Name = Attr.Name;
    const QString& Value = Attr.Value;
    // Every kept element except img and br gets its style cleaned; those two keep no style.
    if (Name == QLatin1String("style") && Tag != QLatin1String("img") &&
        Tag != QLatin1String("br")) {
        const QString Style = CleanStyle(Value);
        return Style.isEmpty() ? std::nullopt : std::optional(Style);
    }
    bool Ok = false;
    // Each element has a fixed list of attributes; anything else, event attributes included,
    // leaves Ok false and is dropped. span, b, i and u keep only style, br keeps nothing.
    if (Tag == QLatin1String("div") || Tag == QLatin1String("p"))
        Ok = Name == QLatin1String("align") &&
             Matches(QStringLiteral("left|right|center|justify"), Value);
    else if (Tag == QLatin1String("font"))
        Ok = (Name == QLatin1String("color") && IsSafeColor(Value)) ||
             (Name == QLatin1String("face") && IsSafeFontFamily(Value)) ||
             (Name == QLatin1String("size") && Matches(QStringLiteral("[+-]?[1-7]"), Value));
    else if (Tag == QLatin1String("a"))
        Ok = (Name == QLatin1String("href") && IsWebAddress(Value)) ||
             (Name == QLatin1String("target") && Value == QLatin1String("_blank"));
    else if (Tag == QLatin1String("img")) {
        // The one attribute whose rejection drops the whole picture (see OpenElement); when
        // accepted, its value loses query and fragment.
        if (Name == QLatin1String("src"))
            return IsAllowedPicture(Value, Policy) ? std::optional(PictureAddress(Value))
                                                   : std::nullopt;
        Ok = (Name == QLatin1String("id") && Matches(QStringLiteral("[a-z0-9_-]{1,64}"), Value)) ||
             (Name == QLatin1String("border") && Matches(QStringLiteral("\\d{1,2}"), Value)) ||
             ((Name == QLatin1String("width") || Name == QLatin1String("height")) &&
              IsPictureSide(Value));
    }
    // Values come back trimmed; escaping happens in AppendAttribute.
    return Ok ? std::optional(Value.trimmed()) : std::nullopt;
}

void AppendAttribute(QString& Out, const QString& Name, const QString& Value)
{
    // toHtmlEscaped turns <, >, & and " into entities, so a value cannot end the quoted attribute
    // or the tag and no raw "<" or ">" sits inside a tag, as ChangeCleanText assumes.
    Out += u' ' + Name + QStringLiteral("=\"") + Value.toHtmlEscaped() + u'"';
}

// Where a text cut at Limit may end: never inside a tag or an entity.
qsizetype CutPosition(const QString& Html, qsizetype Limit)
{
    // Example: "ab<b>cd" with Limit 4: the last "<" before index 4 is at 2 with no ">" after it,
    // so Cut becomes 2 and the half tag is left out.
    qsizetype Cut = Limit;
    const qsizetype Lt = Html.lastIndexOf(u'<', Cut - 1);
    if (Lt >= 0 && Html.lastIndexOf(u'>', Cut - 1) < Lt)
        Cut = Lt;
    const qsizetype Amp = Html.lastIndexOf(u'&', Cut - 1);
    // An "&" at most 10 characters back with no ";" after it starts an unfinished entity, so the
    // cut moves to it; then a trailing high surrogate is dropped so no pair is split.
    if (Amp >= 0 && Cut - Amp <= 10 && Html.lastIndexOf(u';', Cut - 1) < Amp)
        Cut = Amp;
    if (Cut > 0 && Html[Cut - 1].isHighSurrogate())
        --Cut;
    return Cut;
}

// Where the next comment, declaration or tag begins at or after Pos; a "<" that starts none
// of them is text. The text's size when there is none.
qsizetype NextMarkup(const QString& Html, qsizetype Pos)
{
    const qsizetype Size = Html.size();
    // A "<" followed by a blank, digit or other sign is text, as in "a < b"; the search goes on
    // from the next character.
    for (qsizetype Lt = Html.indexOf(u'<', Pos); Lt >= 0; Lt = Html.indexOf(u'<', Lt + 1)) {
        const QChar Next = Lt + 1 < Size ? Html[Lt + 1] : QChar();
        const QChar After = Lt + 2 < Size ? Html[Lt + 2] : QChar();
        if (Next == u'!' || Next == u'?' || Next.isLetter() || (Next == u'/' && After.isLetter()))
            return Lt;
    }
    return Size;
}

// Where the text goes on after the markup at the "<" at Pos: past a comment, a declaration or
// a tag, and past the whole text of a script or a style sheet.
qsizetype SkipMarkup(const QString& Html, qsizetype Pos)
{
    const qsizetype Size = Html.size();
    if (Pos >= Size)
        return Size;
    const QStringView Rest = QStringView(Html).mid(Pos);
    if (Rest.startsWith(QLatin1String("<!--"))) {
        const qsizetype Close = Html.indexOf(QLatin1String("-->"), Pos + 4);
        // An unterminated comment runs to the end of the text.
        return Close < 0 ? Size : Close + 3;
    }
    if (Rest.startsWith(QLatin1String("<!")) || Rest.startsWith(QLatin1String("<?"))) {
        const qsizetype Close = Html.indexOf(u'>', Pos);
        return Close < 0 ? Size : Close + 1;
    }
    const std::optional<THtmlTag> Tag = ReadHtmlTag(Html, int(Pos));
    // When no tag can be read, only the "<" is passed over.
    if (!Tag)
        return Pos + 1;
    // For a raw-text start tag such as "<script>", the search for "</script" in any case skips its
    // whole content, then the closing tag up to its ">"; without one the rest of the text goes.
    if (Tag->EndTag || KindOf(Tag->Name) != TKind::RawText)
        return Tag->End;
    const qsizetype End =
        Html.indexOf(QStringLiteral("</") + Tag->Name, Tag->End, Qt::CaseInsensitive);
    if (End < 0)
        return Size;
    const qsizetype Close = Html.indexOf(u'>', End);
    return Close < 0 ? Size : Close + 1;
}

class TCleaner
{
public:
    // Holds references to the source HTML and the policy, so both must outlive Run.
    TCleaner(const QString& Html, const TReceivedHtmlPolicy& Policy) : FHtml(Html), FPolicy(Policy)
    {
        FOut.reserve(Html.size() + 16);
    }

    QString Run()
    {
        const qsizetype Size = FHtml.size();
        qsizetype Pos = 0;
        // Text up to each "<" goes through AppendText, and ReadMarkup returns where the text goes
        // on.
        while (Pos < Size) {
            qsizetype Lt = FHtml.indexOf(u'<', Pos);
            if (Lt < 0)
                Lt = Size;
            AppendText(QStringView(FHtml).mid(Pos, Lt - Pos));
            if (Lt == Size)
                break;
            Pos = ReadMarkup(Lt);
        }
        // Whatever is still open is closed innermost first with the names as written, e.g.
        // "<DIV><b>" ends with "</b></DIV>".
        while (!FOpen.isEmpty())
            FOut += QStringLiteral("</") + FOpen.takeLast() + u'>';
        return FOut;
    }

    int Pictures() const { return FPictures; }

private:
    void AppendText(QStringView Text)
    {
        // Only ">" is escaped and NUL characters dropped; "&" passes so entities stay intact, and
        // "<" never arrives because Run splits at every "<".
        for (const QChar C : Text) {
            if (C == u'>')
                FOut += QLatin1String("&gt;");
            else if (C != QChar::Null)
                FOut += C;
        }
    }

    // Handles the markup at the "<" at Pos; returns where the text goes on.
    qsizetype ReadMarkup(qsizetype Pos)
    {
        const QStringView Rest = QStringView(FHtml).mid(Pos);
        // Comments, declarations and processing instructions are removed, not copied.
        if (Rest.startsWith(QLatin1String("<!")) || Rest.startsWith(QLatin1String("<?")))
            return SkipMarkup(FHtml, Pos);
        const std::optional<THtmlTag> Tag = ReadHtmlTag(FHtml, int(Pos));
        if (!Tag) {
            // Writing "&lt;" keeps the rule that every "<" in the output opens a tag.
            FOut += QLatin1String("&lt;");
            return Pos + 1;
        }
        const TKind Kind = KindOf(Tag->Name);
        if (Kind == TKind::RawText)
            return SkipMarkup(FHtml, Pos);
        if (Kind == TKind::Dropped)
            return Tag->End;
        // Void end tags reach CloseElement too and are dropped there.
        if (Tag->EndTag)
            CloseElement(*Tag);
        else
            OpenElement(*Tag, Kind);
        return Tag->End;
    }

    // The element name as written, so the templates' "<DIV" stays as it is.
    QString WrittenName(const THtmlTag& Tag) const
    {
        // Begin plus 1 or 2 skips "<" or "</"; the slice has the length of Tag.Name, so the case
        // as written is kept.
        return FHtml.mid(Tag.Begin + (Tag.EndTag ? 2 : 1), Tag.Name.size());
    }

    void OpenElement(const THtmlTag& Tag, TKind Kind)
    {
        // Past MaxOpenElements open containers further start tags are dropped, their text kept.
        if (Kind == TKind::Container && FOpen.size() >= MaxOpenElements)
            return;
        const bool Picture = Tag.Name == QLatin1String("img");
        // A picture without src or beyond MaxPictures is dropped; with MaxPictures 0 or less none
        // is kept.
        if (Picture && (!Tag.Find(QStringLiteral("src")) || FPictures >= FPolicy.MaxPictures))
            return;
        const QString Name = WrittenName(Tag);
        QString Element = u'<' + Name;
        QStringList Seen;
        for (const THtmlAttribute& Attr : Tag.Attributes) {
            // Only the first of repeated attributes counts, so a later duplicate cannot replace a
            // checked value.
            if (Seen.contains(Attr.Name))
                continue;
            Seen.append(Attr.Name);
            const std::optional<QString> Value = CleanAttribute(Tag.Name, Attr, FPolicy);
            if (Value)
                AppendAttribute(Element, Attr.Name, *Value);
            else if (Tag.Name == QLatin1String("img") && Attr.Name == QLatin1String("src"))
                return; // a picture from elsewhere is not shown at all
        }
        FOut += Element + u'>';
        // Only pictures actually written count towards MaxPictures and Pictures().
        FPictures += Picture ? 1 : 0;
        // Void elements are never pushed, so they get no end tag.
        if (Kind == TKind::Container)
            FOpen.append(Name);
    }

    void CloseElement(const THtmlTag& Tag)
    {
        // Example: open [div, span, b] and "</SPAN>": the search from the top matches span
        // ignoring case, writes "</b>", pops span and writes "</SPAN>", leaving [div].
        qsizetype Index = FOpen.size() - 1;
        while (Index >= 0 && FOpen[Index].compare(Tag.Name, Qt::CaseInsensitive) != 0)
            --Index;
        if (Index < 0)
            return; // closes nothing this content opened
        while (FOpen.size() > Index + 1)
            FOut += QStringLiteral("</") + FOpen.takeLast() + u'>';
        FOpen.removeLast();
        FOut += QStringLiteral("</") + WrittenName(Tag) + u'>';
    }

    const QString& FHtml;
    const TReceivedHtmlPolicy& FPolicy;
    QString FOut;
    // Names as written of the open containers, innermost last.
    QStringList FOpen;
    int FPictures = 0;
};

} // namespace

TReceivedHtmlPolicy MakeReceivedHtmlPolicy(const QString& ImageWebRoot,
                                           const TContentLimits& Limits)
{
    TReceivedHtmlPolicy Policy;
    Policy.MaxChars = Limits.MaxMessageChars;
    Policy.MaxPictures = Limits.MaxPicturesPerEntry;
    // Blank roots are not added; IsUrlBelowRoot would refuse them anyway.
    if (!ImageWebRoot.trimmed().isEmpty())
        Policy.ImageRoots.append(ImageWebRoot.trimmed());
    // Added under the same condition RewriteOldImageToken checks, so the pictures it writes can
    // pass the cleaner.
    if (!ImageHost().isEmpty())
        Policy.ImageRoots.append(OldImageBase());
    return Policy;
}

QString ContentCutMarker()
{
    return QStringLiteral("……（内容过长，其余部分未显示）");
}

QString CleanReceivedHtml(const QString& Html, const TReceivedHtmlPolicy& Policy, int* Pictures)
{
    // Only positive MaxChars cuts. Example: MaxChars 65536 and 70000 characters: the first
    // CutPosition(Html, 65536) characters are cleaned and the marker follows.
    const bool Cut = Policy.MaxChars > 0 && Html.size() > Policy.MaxChars;
    const QString Kept = Cut ? Html.left(CutPosition(Html, Policy.MaxChars)) : QString();
    // Kept is declared before the cleaner because the cleaner refers to it.
    TCleaner Cleaner(Cut ? Kept : Html, Policy);
    QString Clean = Cleaner.Run();
    if (Pictures)
        *Pictures = Cleaner.Pictures();
    // The marker comes after the cleaner closed every element, so it stands outside the content's
    // markup.
    return Cut ? Clean + ContentCutMarker() : Clean;
}

QString RewriteOldImageToken(const QString& Html, const QStringList& Listed)
{
    // Without an old image host the old image base is no allowed root, so a rewritten picture
    // would be removed anyway.
    if (ImageHost().isEmpty())
        return Html;
    static const QLatin1String Start("[img:");
    constexpr qsizetype TokenSize = 38;
    // Exactly 32 lower-case hexadecimal digits then "]"; upper-case digits or a listed id,
    // compared ignoring case, leave the token as text.
    const auto IsToken = [&](qsizetype Pos) {
        if (Pos + TokenSize > Html.size() || Html[Pos + TokenSize - 1] != u']')
            return false;
        for (qsizetype I = Pos + Start.size(); I < Pos + TokenSize - 1; ++I)
            if (!((Html[I] >= u'0' && Html[I] <= u'9') || (Html[I] >= u'a' && Html[I] <= u'f')))
                return false;
        return !Listed.contains(Html.mid(Pos + Start.size(), 32), Qt::CaseInsensitive);
    };
    qsizetype Pos = 0;
    // Tokens are looked for only in the text before the next markup and must end before it;
    // SkipMarkup then passes the tag, comment or raw-text element, so tokens in attributes or
    // scripts are untouched.
    while (Pos < Html.size()) {
        const qsizetype Markup = NextMarkup(Html, Pos);
        for (qsizetype At = Html.indexOf(Start, Pos); At >= 0 && At + TokenSize <= Markup;
             At = Html.indexOf(Start, At + 1)) {
            if (!IsToken(At))
                continue;
            const QString Url =
                OldImageBase() + Html.mid(At + Start.size(), 32) + QStringLiteral(".jpg");
            // Only the first token is rewritten, as the function returns here; the cleaner then
            // drops "</img>", which closes nothing, and checks href and src like any other
            // attribute.
            return Html.left(At) + QStringLiteral("<a href=") + Url +
                   QStringLiteral(" target=_blank><img src=") + Url +
                   QStringLiteral("></img></a>") + Html.mid(At + TokenSize);
        }
        // When no markup is left, Markup and SkipMarkup give the size and the loop ends.
        Pos = SkipMarkup(Html, Markup);
    }
    return Html;
}

QString ChangeCleanText(const QString& CleanHtml,
                        const std::function<QString(const QString&)>& Change)
{
    // In cleaned HTML every "<" opens a tag that ends at the next ">": text and attribute
    // values carry both only as entities.
    QString Out;
    Out.reserve(CleanHtml.size());
    qsizetype Pos = 0;
    while (Pos < CleanHtml.size()) {
        qsizetype Lt = CleanHtml.indexOf(u'<', Pos);
        if (Lt < 0)
            Lt = CleanHtml.size();
        // Change also receives empty runs, at a leading "<" and between adjacent tags, so it must
        // take an empty string.
        Out += Change(CleanHtml.mid(Pos, Lt - Pos));
        if (Lt == CleanHtml.size())
            break;
        qsizetype Gt = CleanHtml.indexOf(u'>', Lt);
        // An unterminated tag runs to the end and is copied unchanged.
        Gt = Gt < 0 ? CleanHtml.size() : Gt + 1;
        Out += QStringView(CleanHtml).mid(Lt, Gt - Lt);
        Pos = Gt;
    }
    return Out;
}

bool IsSafeFontName(const QString& Name)
{
    if (Name.size() > 64)
        return false;
    // The empty name has no character to fail, so it passes.
    for (const QChar C : Name)
        if (!C.isLetterOrNumber() && C != u' ' && C != u'-' && C != u'_')
            return false;
    return true;
}

bool IsUrlBelowRoot(const QUrl& Url, const QString& Root)
{
    if (Root.trimmed().isEmpty())
        return false;
    const QUrl Base(Root.trimmed());
    if (!Base.isValid() || Base.host().isEmpty())
        return false;
    const QString Scheme = Url.scheme().toLower();
    if ((Scheme != QLatin1String("http") && Scheme != QLatin1String("https")) ||
        Scheme != Base.scheme().toLower() ||
        Url.host().compare(Base.host(), Qt::CaseInsensitive) != 0 || Url.port(80) != Base.port(80))
        return false;
    QString BasePath = QDir::cleanPath(Base.path());
    if (!BasePath.endsWith(u'/'))
        BasePath += u'/';
    const QString Path = QDir::cleanPath(Url.path());
    // The root's own path is not below itself, so the path must be longer.
    return Path.startsWith(BasePath) && Path.size() > BasePath.size();
}
