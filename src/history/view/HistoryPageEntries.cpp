#include "HistoryPageEntries.h"

#include "format/ChatHtml.h"

QStringList HistoryPageEntries(const std::vector<THistoryRow>& Page)
{
    QStringList entries;
    for (auto row = Page.rbegin(); row != Page.rend(); ++row)
        entries << FormatHistoryEntry(row->FromNickName.toHtmlEscaped(), row->Content, row->Font,
                                      row->CreateTime.toHtmlEscaped());
    return entries;
}
