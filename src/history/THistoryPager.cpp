/*
 * Turns a page number into a statement that starts at the nearest bookmark, so the offset the view
 * skips always stays below BlockRows.
 */
#include "THistoryPager.h"

#include <utility>

static_assert(THistoryPager::BlockRows % THistoryPager::PageSize == 0,
              "a page must never straddle two bookmarks");

THistoryPager::THistoryPager(THistoryView View, std::vector<THistoryKey> Bookmarks, int Count)
    : FView(std::move(View)), FBookmarks(std::move(Bookmarks)), FCount(Count)
{}

THistoryStatement THistoryPager::PageStatement(int PageIndex) const
{
    // Page 250 gives first 2490, block 2 and offset 490 from the third bookmark.
    const int first = (PageIndex - 1) * PageSize;
    const size_t block = static_cast<size_t>(first / BlockRows);
    // With no bookmark for that block, as in an empty view, the rows are read from the top.
    if (block >= FBookmarks.size())
        return FView.RowsStatement(nullptr, first, PageSize);
    return FView.RowsStatement(&FBookmarks[block], first % BlockRows, PageSize);
}
