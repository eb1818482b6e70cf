#pragma once

#include <QList>
#include <QString>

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

// Html with the attribute of Tag replaced by Value, or added when Tag has none. Value is
// written in double quotes with & and " escaped.
QString SetHtmlAttribute(const QString& Html, const THtmlTag& Tag, const QString& Name,
                         const QString& Value);

// Undoes the entity escapes that matter inside attribute values (&amp; &quot; &#39; &lt; &gt;).
QString DecodeHtmlEntities(const QString& Text);
QString EscapeHtmlAttribute(const QString& Text);
