/*
 * Turns a newest-first page of rows into display entries, oldest first. Nickname and time are
 * HTML-escaped, and the content is cleaned again under the given policy.
 */
#include "HistoryPageEntries.h"

#include "format/ChatHtml.h"

QStringList HistoryPageEntries(const std::vector<THistoryRow>& Page,
                               const TReceivedHtmlPolicy& Policy)
{
    QStringList entries;
    for (auto row = Page.rbegin(); row != Page.rend(); ++row)
        entries << FormatHistoryEntry(row->FromNickName.toHtmlEscaped(),
                                      CleanReceivedHtml(row->Content, Policy), row->Font,
                                      row->CreateTime.toHtmlEscaped());
    return entries;
}
