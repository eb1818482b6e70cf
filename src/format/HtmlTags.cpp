/*
 * Reads HTML start and end tags without ever failing. ScanHtmlTags walks the text, skipping
 * comments. ReadHtmlTag reads a name, and ReadAttributes reads each attribute. An attribute keeps
 * its entity-decoded value together with the raw value's position in the text.
 * AppendWithHtmlAttribute and SetHtmlAttribute use those positions to splice a new double-quoted
 * value into the original text.
 */
#include "format/HtmlTags.h"

namespace {

// The HTML whitespace set.
bool IsSpace(QChar C)
{
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\f';
}

// Because a name must start with a letter, "< " and "<1" are not tags.
bool IsNameStart(QChar C)
{
    return C.isLetter();
}

int SkipSpaces(const QString& Html, int Pos)
{
    while (Pos < Html.size() && IsSpace(Html[Pos]))
        ++Pos;
    return Pos;
}

// Reads the attributes of a start tag from Pos; returns the position of the closing ">"
// (or the text's end).
int ReadAttributes(const QString& Html, int Pos, THtmlTag& Tag)
{
    const int Size = int(Html.size());
    while (true) {
        Pos = SkipSpaces(Html, Pos);
        if (Pos >= Size || Html[Pos] == u'>')
            return Pos;
        // A "/" between attributes, as in "/>", is passed over.
        if (Html[Pos] == u'/') {
            ++Pos;
            continue;
        }
        THtmlAttribute Attr;
        const int NameBegin = Pos;
        // A "/" ends the name only after its first character.
        while (Pos < Size && !IsSpace(Html[Pos]) && Html[Pos] != u'=' && Html[Pos] != u'>' &&
               !(Html[Pos] == u'/' && Pos > NameBegin))
            ++Pos;
        if (Pos == NameBegin)
            ++Pos; // a stray "=": skip it
        Attr.Name = Html.mid(NameBegin, Pos - NameBegin).toLower();
        int After = SkipSpaces(Html, Pos);
        if (After < Size && Html[After] == u'=') {
            Pos = SkipSpaces(Html, After + 1);
            // A quoted value runs to the matching quote, or to the text's end when unclosed. In
            // src='a b' the value is "a b".
            if (Pos < Size && (Html[Pos] == u'"' || Html[Pos] == u'\'')) {
                const QChar Quote = Html[Pos];
                const int Close = int(Html.indexOf(Quote, Pos + 1));
                Attr.ValueBegin = Pos + 1;
                Attr.ValueEnd = Close < 0 ? Size : Close;
                Pos = Close < 0 ? Size : Close + 1;
            } else {
                Attr.ValueBegin = Pos;
                while (Pos < Size && !IsSpace(Html[Pos]) && Html[Pos] != u'>')
                    ++Pos;
                Attr.ValueEnd = Pos;
            }
            // Value is decoded, but ValueBegin and ValueEnd still mark the raw text, which is what
            // a rewrite replaces.
            Attr.Value =
                DecodeHtmlEntities(Html.mid(Attr.ValueBegin, Attr.ValueEnd - Attr.ValueBegin));
        }
        if (!Attr.Name.isEmpty())
            Tag.Attributes.append(Attr);
    }
}

} // namespace

const THtmlAttribute* THtmlTag::Find(const QString& AttrName) const
{
    for (const THtmlAttribute& Attr : Attributes)
        if (Attr.Name == AttrName)
            return &Attr;
    return nullptr;
}

std::optional<THtmlTag> ReadHtmlTag(const QString& Html, int Pos)
{
    const int Size = int(Html.size());
    THtmlTag Tag;
    Tag.Begin = Pos;
    int NamePos = Pos + 1;
    if (NamePos < Size && Html[NamePos] == u'/') {
        Tag.EndTag = true;
        ++NamePos;
    }
    if (NamePos >= Size || !IsNameStart(Html[NamePos]))
        return std::nullopt;
    int NameEnd = NamePos;
    while (NameEnd < Size && !IsSpace(Html[NameEnd]) && Html[NameEnd] != u'>' &&
           Html[NameEnd] != u'/')
        ++NameEnd;
    Tag.Name = Html.mid(NamePos, NameEnd - NamePos).toLower();
    const int Close = ReadAttributes(Html, NameEnd, Tag);
    Tag.AttributesEnd = Close;
    // AttributesEnd is moved back before a trailing "/". For "<br/>", Close is 4 and AttributesEnd
    // becomes 3, so an insertion gives <br x="y"/>.
    while (Tag.AttributesEnd > NameEnd && Html[Tag.AttributesEnd - 1] == u'/')
        --Tag.AttributesEnd;
    // A tag without ">" ends at the text's end.
    Tag.End = Close < Size ? Close + 1 : Size;
    return Tag;
}

QList<THtmlTag> ScanHtmlTags(const QString& Html)
{
    QList<THtmlTag> Tags;
    const int Size = int(Html.size());
    int Pos = 0;
    while ((Pos = int(Html.indexOf(u'<', Pos))) >= 0) {
        // A comment is skipped whole. An unclosed comment ends the scan.
        if (QStringView(Html).mid(Pos, 4) == QLatin1String("<!--")) {
            const int Close = int(Html.indexOf(QLatin1String("-->"), Pos + 4));
            Pos = Close < 0 ? Size : Close + 3;
            continue;
        }
        std::optional<THtmlTag> Tag = ReadHtmlTag(Html, Pos);
        if (!Tag) {
            // A "<" that starts no tag is passed one character at a time.
            ++Pos;
            continue;
        }
        // Scanning resumes after the tag, so a "<" inside a quoted value is not read as a new tag.
        Pos = Tag->End;
        Tags.append(std::move(*Tag));
    }
    return Tags;
}

void AppendWithHtmlAttribute(QString& Out, const QString& Html, qsizetype& Copied,
                             const THtmlTag& Tag, const QString& Name, const QString& Value)
{
    const QString Quoted = u'"' + EscapeHtmlAttribute(Value) + u'"';
    const THtmlAttribute* Attr = Tag.Find(Name.toLower());
    // ValueBegin of -1 marks an attribute without a value.
    if (Attr && Attr->ValueBegin >= 0) {
        qsizetype Begin = Attr->ValueBegin;
        qsizetype End = Attr->ValueEnd;
        // Replace the quotes too, so the new value always sits in double quotes.
        if (Begin > 0 && (Html[Begin - 1] == u'"' || Html[Begin - 1] == u'\'')) {
            --Begin;
            if (End < Html.size())
                ++End;
        }
        Out += QStringView(Html).mid(Copied, Begin - Copied);
        Out += Quoted;
        Copied = End;
        return;
    }
    // No value to replace (absent or bare): add one; a bare duplicate is harmless.
    Out += QStringView(Html).mid(Copied, Tag.AttributesEnd - Copied);
    Out += u' ' + Name + u'=' + Quoted;
    Copied = Tag.AttributesEnd;
}

QString SetHtmlAttribute(const QString& Html, const THtmlTag& Tag, const QString& Name,
                         const QString& Value)
{
    QString Out;
    qsizetype Copied = 0;
    AppendWithHtmlAttribute(Out, Html, Copied, Tag, Name, Value);
    Out += QStringView(Html).mid(Copied);
    return Out;
}

QString DecodeHtmlEntities(const QString& Text)
{
    if (!Text.contains(u'&'))
        return Text;
    QString Out = Text;
    // "&amp;" is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
    Out.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    Out.replace(QLatin1String("&#39;"), QLatin1String("'"));
    Out.replace(QLatin1String("&#34;"), QLatin1String("\""));
    Out.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    Out.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    Out.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return Out;
}

QString EscapeHtmlAttribute(const QString& Text)
{
    QString Out = Text;
    // "&" goes first; otherwise the "&" of "&quot;" would be escaped again.
    Out.replace(u'&', QLatin1String("&amp;"));
    Out.replace(u'"', QLatin1String("&quot;"));
    return Out;
}
