/*
 * Turns a stored message's HTML into the plain words a search matches, in one left-to-right scan.
 * Text is copied, tags are dropped, script and style bodies are skipped, and character references
 * are decoded through DecodeReference. A blank goes in for each tag EndsWord lists, and
 * simplified() then collapses the result. The helpers share no state beyond lookup tables built on
 * first use.
 */
#include "HistorySearchText.h"

#include <QHash>

namespace {

// Names are looked up after lowercasing, so "&AMP;" decodes too. nbsp becomes a plain space so
// that simplified() can collapse it with its neighbours.
const QHash<QString, QChar>& NamedReferences()
{
    static const QHash<QString, QChar> names = {
        {QStringLiteral("nbsp"), QLatin1Char(' ')}, {QStringLiteral("lt"), QLatin1Char('<')},
        {QStringLiteral("gt"), QLatin1Char('>')},   {QStringLiteral("amp"), QLatin1Char('&')},
        {QStringLiteral("quot"), QLatin1Char('"')}, {QStringLiteral("apos"), QLatin1Char('\'')},
    };
    return names;
}

// The character reference starting at Html[Pos] ('&'), appended to Out; returns where the
// text goes on, or Pos when it is not a reference (the '&' is then plain text).
qsizetype DecodeReference(const QString& Html, qsizetype Pos, QString& Out)
{
    // Only a ';' within 10 characters counts: for "&amp;" at Pos 0 the ';' is at 4, and 4 - 0
    // passes. A lone '&' far from any ';' stays text instead of swallowing everything up to it.
    const qsizetype end = Html.indexOf(QLatin1Char(';'), Pos + 1);
    if (end < 0 || end - Pos > 10)
        return Pos;
    const QString name = Html.mid(Pos + 1, end - Pos - 1);
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "&#x41;" parses "41" in base 16 to 65, and "&#65;" parses "65" in base 10 to the same
        // code point.
        const uint code =
            name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
        // Zero, values past the last code point and surrogate halves are refused, so fromUcs4 only
        // ever gets one valid code point.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return Pos;
        const char32_t ch = code;
        Out += QString::fromUcs4(&ch, 1);
        return end + 1;
    }
    const auto found = NamedReferences().constFind(name.toLower());
    if (found == NamedReferences().constEnd())
        return Pos;
    Out += *found;
    return end + 1;
}

bool EndsWord(const QString& TagName)
{
    static const QStringList breaking = {"br", "p",  "div", "li", "tr", "td", "th", "table", "hr",
                                         "ul", "ol", "h1",  "h2", "h3", "h4", "h5", "h6"};
    return breaking.contains(TagName);
}

QString TagName(const QString& Html, qsizetype Open, qsizetype Close)
{
    // For "<BR/>" the name is "br"; for "<!-- x -->" it is empty, which matches no list entry.
    qsizetype i = Open + 1;
    if (i < Close && Html[i] == QLatin1Char('/'))
        ++i;
    const qsizetype start = i;
    while (i < Close && Html[i].isLetterOrNumber())
        ++i;
    return Html.mid(start, i - start).toLower();
}

} // namespace

QString HistorySearchText(const QString& Html)
{
    QString raw;
    raw.reserve(Html.size());
    qsizetype pos = 0;
    while (pos < Html.size()) {
        const QChar ch = Html[pos];
        if (ch == QLatin1Char('<')) {
            const qsizetype close = Html.indexOf(QLatin1Char('>'), pos + 1);
            if (close < 0)
                break; // an unfinished tag hides nothing a reader would see
            const QString name = TagName(Html, pos, close);
            // pos + 1 always exists here because close was found after pos.
            const bool closing = Html.at(pos + 1) == QLatin1Char('/');
            pos = close + 1;
            // A script or style body is skipped to just past its case-insensitive closing tag.
            // With no closing tag, the rest of the text is dropped.
            if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
                const qsizetype end =
                    Html.indexOf(QStringLiteral("</") + name, pos, Qt::CaseInsensitive);
                if (end < 0)
                    break;
                const qsizetype after = Html.indexOf(QLatin1Char('>'), end);
                pos = after < 0 ? Html.size() : after + 1;
            } else if (EndsWord(name)) {
                raw += QLatin1Char(' ');
            }
        } else if (ch == QLatin1Char('&')) {
            // An unrecognised reference returns pos unchanged; the '&' is then copied as text and
            // the scan moves on one character.
            const qsizetype next = DecodeReference(Html, pos, raw);
            if (next == pos) {
                raw += ch;
                ++pos;
            } else {
                pos = next;
            }
        } else {
            raw += ch;
            ++pos;
        }
    }
    // Trims both ends and turns each run of whitespace, including the blanks added for tags, into
    // one space.
    return raw.simplified();
}
