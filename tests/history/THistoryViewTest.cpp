/*
 * Checks each kind of history view against the store: which rows it takes, what clearing it
 * removes, how its rows split into pages of ten newest first, and how its queries read. Most tests
 * fill a fresh HistoryStore through SaveMixedHistory or a loop of saves, open a view to get a
 * THistoryPager, and read pages back with LoadPage or ContentsOfAllPages. A pager fixes a view's
 * rows when it is opened, so a row saved later appears only after OpenView is called again. The
 * last test prepares each view's key statement on a raw connection and reads SQLite's query plan
 * instead of rows.
 */
#include "HistoryFixture.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace quillon::test;

namespace {

// Turns a count of seconds into a zero-padded time of day on a fixed date, so text order equals
// time order; At(3725) gives 01:02:05, since 3725/3600 is 1, 3725/60%60 is 2 and 3725%60 is 5.
QString At(int Second)
{
    return QStringLiteral("2026-03-01 %1:%2:%3")
        .arg(Second / 3600, 2, 10, QLatin1Char('0'))
        .arg(Second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(Second % 60, 2, 10, QLatin1Char('0'));
}

// Rows of every kind a view must take or leave, each named by its content.
void SaveMixedHistory(TDataManage& Store)
{
    // Each save takes the next second, so every row is strictly newer than the one before it and
    // newest first is the reverse of the saving order.
    int t = 0;
    const auto room = [&](int Room, const QString& Dept, const QString& From, const QString& To,
                          const QString& Name) {
        Store.SaveRoomMessage(RoomMessage(Room, Dept, From, To, At(++t), Name));
    };
    room(7, "D1", "alice", "", "public");
    room(7, "D1", "alice", "me", "to-me");
    room(7, "D1", "me", "bob", "from-me");
    room(7, "D1", "bob", "carol", "others-private");
    room(8, "D1", "alice", "", "other-room");
    room(7, "D2", "alice", "", "other-dept");
    // Sender and recipient are both me, and on the next line the sender is in capitals; the
    // private view must still take both rows.
    room(7, "D1", "me", "me", "to-myself");
    room(7, "D1", "ME", "bob", "from-me-upper");
    room(7, "D1", "o'neil", "", "quote-sender");
    Store.SaveRoomMessage(TMessageItem{}); // nothing filled in: a public message of room 0

    const auto talk = [&](const QString& From, const QString& To, const QString& Name) {
        Store.SaveIMMessage(TalkMessage(From, To, At(++t), Name));
    };
    talk("me", "bob", "me-bob");
    talk("bob", "me", "bob-me");
    talk("BOB", "Me", "bob-me-upper");
    talk("me", "carol", "me-carol");
    talk("carol", "bob", "carol-bob");
    talk("me", "me", "me-me");
    talk("me", "o'neil", "me-quote");

    Store.SaveRoomOrder(Order(7, "D1", At(++t), "order-1"));
    Store.SaveRoomOrder(Order(7, "D1", At(++t), "order-2"));
    Store.SaveRoomOrder(Order(7, "D2", At(++t), "order-other-dept"));
    Store.SaveRoomOrder(Order(8, "D1", At(++t), "order-other-room"));
}

// One view and the row contents it must hold, checked both page by page and through the pager's
// count.
struct MembershipCase
{
    const char* Name;
    THistoryView View;
    QStringList Expected; // newest first
};

} // namespace

TEST(THistoryView, EachViewHoldsExactlyItsRowsNewestFirst)
{
    HistoryStore store;
    SaveMixedHistory(*store.Store);

    // The expected lists carry the rules: a public view takes rows with no recipient and matches
    // the department in any case; a private view takes rows sent by or to me in any case and drops
    // bob's message to carol; a talk view takes both directions between its two users in any case,
    // whichever user is named first.
    const std::vector<MembershipCase> cases = {
        {"public", RoomView(HT_PubMes, 7, "D1"), {"quote-sender", "public"}},
        {"public, department in other case",
         RoomView(HT_PubMes, 7, "d1"),
         {"quote-sender", "public"}},
        {"public of an item with nothing filled", RoomView(HT_PubMes, 0, ""), {""}},
        {"private",
         RoomView(HT_AloneMes, 7, "D1"),
         {"from-me-upper", "to-myself", "from-me", "to-me"}},
        {"private, user ID in other case",
         RoomView(HT_AloneMes, 7, "D1", "Me"),
         {"from-me-upper", "to-myself", "from-me", "to-me"}},
        {"instructions", RoomView(HT_ZhiLin, 7, "D1"), {"order-2", "order-1"}},
        {"talk", TalkView("me", "bob"), {"bob-me-upper", "bob-me", "me-bob"}},
        {"talk seen from the partner", TalkView("bob", "me"), {"bob-me-upper", "bob-me", "me-bob"}},
        {"talk with oneself", TalkView("me", "me"), {"me-me"}},
        {"talk with a quote in the ID", TalkView("me", "o'neil"), {"me-quote"}},
        {"talk with nobody", TalkView("me", "nobody"), {}},
    };
    for (const MembershipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Contents and count are checked separately, so a count query that drifts from the page
        // queries fails here.
        EXPECT_EQ(ContentsOfAllPages(*store.Store, c.View), c.Expected);
        EXPECT_EQ(store.Store->OpenView(c.View).Count(), c.Expected.size());
    }
}

TEST(THistoryView, ClearingAViewLeavesEveryOtherRow)
{
    struct ClearCase
    {
        const char* Name;
        THistoryView Cleared;
        THistoryView Kept;
        QStringList KeptRows;
    };
    const std::vector<ClearCase> cases = {
        {"private leaves public",
         RoomView(HT_AloneMes, 7, "D1"),
         RoomView(HT_PubMes, 7, "D1"),
         {"quote-sender", "public"}},
        {"public leaves private",
         RoomView(HT_PubMes, 7, "D1"),
         RoomView(HT_AloneMes, 7, "D1"),
         {"from-me-upper", "to-myself", "from-me", "to-me"}},
        {"instructions of one department",
         RoomView(HT_ZhiLin, 7, "D1"),
         RoomView(HT_ZhiLin, 7, "D2"),
         {"order-other-dept"}},
        {"talk leaves other talks", TalkView("me", "bob"), TalkView("me", "carol"), {"me-carol"}},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HistoryStore store;
        SaveMixedHistory(*store.Store);
        // The kept view is read before clearing, so the comparison after it shows clearing changed
        // none of its rows.
        const QStringList keptBefore = ContentsOfAllPages(*store.Store, c.Kept);
        ASSERT_EQ(keptBefore, c.KeptRows);

        QString error;
        ASSERT_TRUE(store.Store->ClearView(c.Cleared, &error)) << error.toStdString();
        EXPECT_EQ(store.Store->OpenView(c.Cleared).Count(), 0);
        EXPECT_EQ(ContentsOfAllPages(*store.Store, c.Kept), keptBefore);
    }
    // A separate store shows that clearing my private rows leaves a private row between two other
    // users in the table; none of the views above holds that row, so only a direct read can see
    // it.
    HistoryStore store;
    SaveMixedHistory(*store.Store);
    ASSERT_TRUE(store.Store->ClearView(RoomView(HT_AloneMes, 7, "D1")));
    // RawConnection reads the database file directly, without going through the store.
    RawConnection raw(store.File());
    EXPECT_EQ(
        raw.Scalar("SELECT COUNT(*) FROM T_RoomMessages WHERE Content = 'others-private'").toInt(),
        1);
}

TEST(THistoryView, PagesHoldTenRowsAndTheLastPageTheOldest)
{
    struct PagingCase
    {
        int Rows;
        int Pages;
        QStringList LastPage; // oldest row last
    };
    // With ten rows a page, the page count is the row count divided by ten and rounded up, and the
    // last page holds what remains: 25 rows give 3 pages, the last with 25 - 20 = 5 rows, m4 down
    // to m0.
    const std::vector<PagingCase> cases = {
        {0, 0, {}},
        {1, 1, {"m0"}},
        {10, 1, {"m9", "m8", "m7", "m6", "m5", "m4", "m3", "m2", "m1", "m0"}},
        {11, 2, {"m0"}},
        {25, 3, {"m4", "m3", "m2", "m1", "m0"}},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(c.Rows);
        HistoryStore store;
        for (int i = 0; i < c.Rows; ++i)
            store.Store->SaveRoomMessage(
                RoomMessage(1, "D", "a", "", At(i), QStringLiteral("m%1").arg(i)));
        QString error;
        const THistoryPager pager = store.Store->OpenView(RoomView(HT_PubMes, 1, "D"), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(pager.Count(), c.Rows);
        ASSERT_EQ(pager.PageCount(), c.Pages);
        QStringList last;
        for (const THistoryRow& row : store.Store->LoadPage(pager, c.Pages))
            last << row.Content;
        EXPECT_EQ(last, c.LastPage);
        // Page numbers start at 1; page 0 and a page past the last give no rows and leave the
        // error text empty.
        EXPECT_TRUE(store.Store->LoadPage(pager, c.Pages + 1, &error).empty());
        EXPECT_TRUE(store.Store->LoadPage(pager, 0, &error).empty());
        EXPECT_TRUE(error.isEmpty());
    }
}

// Many rows share a time stamp and arrive out of order; whichever bookmark a page is found
// from, the pages together must be the whole view in one fixed order, each row once.
TEST(THistoryView, PagesFollowOneStableOrderAcrossBookmarks)
{
    HistoryStore store;
    struct Saved
    {
        QString Time;
        int Number;
    };
    std::vector<Saved> saved;
    // A fixed seed makes the random times the same on every run.
    std::mt19937 random(42);
    // The row count runs past two whole blocks, so the later pages lie beyond the first blocks.
    const int rows = 2 * THistoryPager::BlockRows + 345;
    for (int i = 0; i < rows; ++i) {
        // Times fall within 300 seconds, so with this many rows many of them share a second.
        const QString time = At(static_cast<int>(random() % 300));
        saved.push_back({time, i});
        const QString content = QString::number(i);
        // Odd rows go from me to bob and even rows back, so the talk view must merge both
        // directions into one order; every number is also saved once as a room message.
        if (i % 2)
            store.Store->SaveIMMessage(TalkMessage("me", "bob", time, content));
        else
            store.Store->SaveIMMessage(TalkMessage("bob", "me", time, content));
        store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", time, content));
    }
    // IDs grow with the order of saving, so the later save wins a tie.
    std::sort(saved.begin(), saved.end(), [](const Saved& a, const Saved& b) {
        return a.Time != b.Time ? a.Time > b.Time : a.Number > b.Number;
    });
    QStringList expected;
    for (const Saved& s : saved)
        expected << QString::number(s.Number);

    // Both views hold the same numbers with the same times, so one expected list serves both.
    for (const THistoryView& view : {RoomView(HT_PubMes, 1, "D"), TalkView("me", "bob")}) {
        SCOPED_TRACE(view.Type);
        const THistoryPager pager = store.Store->OpenView(view);
        EXPECT_EQ(pager.Count(), rows);
        // Integer division rounded up, e.g. 25 rows give 34 / 10 = 3 pages.
        EXPECT_EQ(pager.PageCount(), (rows + 9) / 10);
        EXPECT_EQ(ContentsOfAllPages(*store.Store, view), expected);
    }
}

TEST(THistoryView, RowsSavedWhilePagingWaitForTheViewToBeReopened)
{
    HistoryStore store;
    for (int i = 0; i < 15; ++i)
        store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", At(i), QString::number(i)));
    const THistoryView view = RoomView(HT_PubMes, 1, "D");
    const THistoryPager pager = store.Store->OpenView(view);
    // Page 2 of 15 rows holds the 5 oldest.
    const std::vector<THistoryRow> before = store.Store->LoadPage(pager, 2);

    store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", At(100), "new"));
    // Waiting for the save to land means the unchanged pages below come from the pager's fixed
    // rows, not from a save still pending.
    store.Store->WaitForSaves();
    const std::vector<THistoryRow> after = store.Store->LoadPage(pager, 2);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.front().Content, before.front().Content);
    // Page 1 still starts with row 14, the newest when the pager was opened, not with the new row.
    EXPECT_EQ(store.Store->LoadPage(pager, 1).front().Content, "14");

    // Only a new pager sees the sixteenth row, and since it was saved at second 100 it leads page
    // 1.
    const THistoryPager reopened = store.Store->OpenView(view);
    EXPECT_EQ(reopened.Count(), 16);
    EXPECT_EQ(store.Store->LoadPage(reopened, 1).front().Content, "new");
}

// Every page must come from an index already in display order; a full scan or a sort of the
// view would make deep pages of a large history slow.
TEST(THistoryView, EveryViewIsReadInIndexOrder)
{
    HistoryStore store;
    RawConnection raw(store.File());
    // Bookmark key made of a time and a number, used for the second statement of each view.
    const THistoryKey start{At(5), 5};
    const std::vector<THistoryView> views = {RoomView(HT_PubMes, 1, "D"),
                                             RoomView(HT_AloneMes, 1, "D"),
                                             RoomView(HT_ZhiLin, 1, "D"), TalkView("me", "bob")};
    for (const THistoryView& view : views) {
        // Each view is checked for a first page with no bookmark and for a page reached from the
        // bookmark, with the other arguments as given.
        for (const THistoryStatement& statement :
             {view.KeysStatement(nullptr, 0, 10), view.KeysStatement(&start, 990, 10)}) {
            SCOPED_TRACE(statement.Sql.toStdString());
            QSqlQuery query(raw.Db());
            ASSERT_TRUE(query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.Sql));
            for (int i = 0; i < statement.Values.size(); ++i)
                query.bindValue(i, statement.Values[i]);
            ASSERT_TRUE(query.exec());
            QStringList plan;
            // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the detail text of each step.
            while (query.next())
                plan << query.value(3).toString();
            const QString text = plan.join('\n');
            EXPECT_TRUE(text.contains("USING COVERING INDEX") || text.contains("USING INDEX"))
                << text.toStdString();
            // Neither a scan of a table nor a temporary sort tree may appear anywhere in the plan.
            EXPECT_FALSE(text.contains("SCAN T_")) << text.toStdString();
            EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
        }
    }
}
