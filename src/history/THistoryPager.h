#pragma once

#include "THistoryRow.h"
#include "THistoryView.h"

#include <vector>

// A counted view with a bookmark every BlockRows rows, taken in one pass when the view is
// opened. A page is then found from the bookmark at or before it, so a page deep in a large
// view costs no more than one near the top. Pages count from the moment the view was opened:
// rows saved later show up once it is opened again.
class THistoryPager
{
public:
    static constexpr int PageSize = 10;
    static constexpr int BlockRows = 1000;

    THistoryPager() = default;
    THistoryPager(THistoryView View, std::vector<THistoryKey> Bookmarks, int Count);

    const THistoryView& View() const { return FView; }
    int Count() const { return FCount; }
    int PageCount() const { return (FCount + PageSize - 1) / PageSize; }
    bool HasPage(int PageIndex) const { return PageIndex >= 1 && PageIndex <= PageCount(); }

    // The statement reading page PageIndex (from 1), newest row first.
    THistoryStatement PageStatement(int PageIndex) const;

private:
    THistoryView FView;
    std::vector<THistoryKey> FBookmarks; // the key of every BlockRows-th row, from the first
    int FCount = 0;
};
