#include "HistoryPageEntries.h"

#include "format/ChatHtml.h"

QStringList HistoryPageEntries(const std::vector<THistoryRow>& Page)
{
    QStringList entries;
    for (auto row = Page.rbegin(); row != Page.rend(); ++row)
        entries << FormatHistoryEntry(row->FromNickName, row->Content, row->Font, row->CreateTime);
    return entries;
}
