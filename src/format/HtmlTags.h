#pragma once

#include <QList>
#include <QString>
#include <optional>

// A tolerant reader of the start tags in an HTML text, enough to find elements by id and to
// rewrite single attributes in place. Received HTML is often malformed (the picture element
// every client writes has an unescaped quotation mark inside onerror), so nothing here fails:
// a text that is not a tag is skipped.
struct THtmlAttribute
{
    QString Name; // lower case
    QString Value;
    int ValueBegin = -1; // position of the value in the text, quotes excluded; -1 without value
    int ValueEnd = -1;
};

struct THtmlTag
{
    QString Name; // lower case, without "/" for an end tag
    bool EndTag = false;
    int Begin = 0;         // position of "<"
    int End = 0;           // position after ">"
    int AttributesEnd = 0; // where a new attribute can be inserted
    QList<THtmlAttribute> Attributes;

    const THtmlAttribute* Find(const QString& Name) const;
};

QList<THtmlTag> ScanHtmlTags(const QString& Html);

// The tag starting with the "<" at Pos, or nothing when the "<" starts no tag (a "<" before a
// blank, a digit or the end of the text).
std::optional<THtmlTag> ReadHtmlTag(const QString& Html, int Pos);

// Html with the attribute of Tag replaced by Value, or added when Tag has none. Value is
// written in double quotes with & and " escaped.
QString SetHtmlAttribute(const QString& Html, const THtmlTag& Tag, const QString& Name,
                         const QString& Value);

// Appends to Out the text of Html from Copied up to the value of Tag's attribute, then the new
// value as SetHtmlAttribute writes it, and moves Copied past the old value. Tags must be visited
// in the order they appear, so a whole text is rewritten in one pass.
void AppendWithHtmlAttribute(QString& Out, const QString& Html, qsizetype& Copied,
                             const THtmlTag& Tag, const QString& Name, const QString& Value);

// Undoes the entity escapes that matter inside attribute values (&amp; &quot; &#39; &lt; &gt;).
QString DecodeHtmlEntities(const QString& Text);
QString EscapeHtmlAttribute(const QString& Text);
