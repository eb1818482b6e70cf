/*
 * Builds the HTML for search results. HighlightSearchHits escapes the text and wraps each
 * case-insensitive match of the normalized needle in a highlight. HistorySearchEntries turns a
 * newest-first page of hits into oldest-first entries of who, when, where and the marked text.
 */
#include "HistorySearchHtml.h"

#include "format/ChatHtml.h"
#include "history/THistoryExport.h"

namespace {

const QString MarkOpen = QStringLiteral("<span style=\"background-color:#ffe066\"><b>");
const QString MarkClose = QStringLiteral("</b></span>");
// Hits show the text alone, in the reading size of the history.
const QString HitFont = QStringLiteral(R"({"size":10,"color":0})");

} // namespace

QString HighlightSearchHits(const QString& Text, const QString& Needle)
{
    const QString needle = THistorySearch::Normalized(Needle);
    // A needle that normalizes to empty marks nothing; the text is only escaped.
    if (needle.isEmpty())
        return Text.toHtmlEscaped();
    QString html;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = Text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // The stretch before a hit and the hit itself are escaped on their own, so the markers
        // stay markup while everything taken from Text is escaped.
        html += Text.mid(from, at - from).toHtmlEscaped() + MarkOpen +
                Text.mid(at, needle.size()).toHtmlEscaped() + MarkClose;
        // Searching resumes past the whole match, so matches never overlap: needle "aa" in "aaaa"
        // gives two marks, not three.
        from = at + needle.size();
    }
    return html + Text.mid(from).toHtmlEscaped();
}

QStringList HistorySearchEntries(const std::vector<THistoryHit>& Page, const QString& Needle,
                                 const QString& Me)
{
    QStringList entries;
    for (auto hit = Page.rbegin(); hit != Page.rend(); ++hit) {
        const QString when = hit->CreateTime.toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;") +
                             THistoryExport::PlaceOf(*hit, Me).toHtmlEscaped();
        entries << FormatHistoryEntry(hit->FromNickName.toHtmlEscaped(),
                                      HighlightSearchHits(hit->Words, Needle), HitFont, when);
    }
    return entries;
}
