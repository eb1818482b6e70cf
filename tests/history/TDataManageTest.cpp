/*
 * Exercises the history store end to end: saving room messages, instructions and talks, reading
 * them back page by page through views, switching between users' files, starting from a template
 * or an empty file, and counting a view in the background. Saves are written off the caller's
 * thread, so tests that read the file over their own connection call WaitForSaves first, while
 * reads through the store already see a row saved just before. RawConnection opens the same file
 * separately, which lets a test inspect stored columns or hold a write lock the way another
 * program would.
 */
#include "HistoryFixture.h"
#include "history/THistoryCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// Every row of the view across all its pages, newest first, as the expectations such as {"second",
// "first"} show.
QStringList Contents(TDataManage& Store, const THistoryView& View)
{
    return ContentsOfAllPages(Store, View);
}

} // namespace

TEST(TDataManage, SavesStoreEveryFieldUnchanged)
{
    HistoryStore store;
    // Quotes, markup, SQL-like text, CJK characters and a 100000-character tail must all come back
    // exactly as given, in every table that takes them.
    const QString tricky =
        QStringLiteral("it's <b>\"bold\"</b>; DROP TABLE T_ImMessages; -- 中文") +
        QString(100000, QLatin1Char('x'));
    TMessageItem room = RoomMessage(1, "D", "alice", "bob", "2026-01-02 03:04:05", tricky);
    store.Store->SaveRoomMessage(room);
    store.Store->SaveIMMessage(TalkMessage("alice", "bob", "2026-01-02 03:04:06", tricky));
    TOrderItem order = Order(1, "D", "2026-01-02 03:04:07", "buy");
    // An empty nickname is set on purpose to check that an empty string is stored as such and not
    // replaced.
    order.FromNickName = "";
    order.FontString = R"({"name":"Arial"})";
    store.Store->SaveRoomOrder(order);
    // The reads below use their own connection, so every pending save must have reached the file
    // first.
    ASSERT_TRUE(store.Store->WaitForSaves());

    RawConnection raw(store.File());
    QSqlQuery q(raw.Db());
    ASSERT_TRUE(q.exec("SELECT FromUser, ToUser, CreateTime, Content, RoomID, DeptID, font, "
                       "FromNickName FROM T_RoomMessages"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "alice");
    EXPECT_EQ(q.value(1).toString(), "bob");
    EXPECT_EQ(q.value(2).toString(), "2026-01-02 03:04:05");
    EXPECT_EQ(q.value(3).toString(), tricky);
    // Fields the test does not set, such as the nickname, UserID and ContentCode, carry the values
    // the helpers put into the items.
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toString(), "D");
    EXPECT_EQ(q.value(6).toString(), room.FontString);
    EXPECT_EQ(q.value(7).toString(), "alice-nick");

    ASSERT_TRUE(q.exec("SELECT FromUser, ToUser, CreateTime, Content FROM T_ImMessages"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "alice");
    EXPECT_EQ(q.value(1).toString(), "bob");
    EXPECT_EQ(q.value(3).toString(), tricky);

    ASSERT_TRUE(q.exec("SELECT RoomID, UserID, DeptID, CreateTime, Content, ContentCode, font, "
                       "FromNickName FROM T_OrderHistory"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "expert");
    EXPECT_EQ(q.value(2).toString(), "D");
    EXPECT_EQ(q.value(3).toString(), "2026-01-02 03:04:07");
    EXPECT_EQ(q.value(4).toString(), "buy");
    EXPECT_EQ(q.value(5).toString(), "code-buy");
    EXPECT_EQ(q.value(6).toString(), R"({"name":"Arial"})");
    EXPECT_EQ(q.value(7).toString(), "");

    // The view names the two parties in the other order and still finds the talk alice sent bob.
    const THistoryPager pager = store.Store->OpenView(TalkView("bob", "alice"));
    const std::vector<THistoryRow> page = store.Store->LoadPage(pager, 1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].FromNickName, "alice-nick");
    EXPECT_EQ(page[0].Font, room.FontString);
    EXPECT_EQ(page[0].CreateTime, "2026-01-02 03:04:06");
}

TEST(TDataManage, ARowJustSavedIsInTheNextViewAndSurvivesTheStore)
{
    HistoryStore store;
    store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-01-01 00:00:01", "first"));
    // Reading straight after the save already sees the row, with no WaitForSaves in between.
    EXPECT_EQ(Contents(*store.Store, PublicOfRoom1), QStringList{"first"});

    store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-01-01 00:00:02", "second"));
    // Destroying the store must still write the second save, which was never waited for; a fresh
    // store over the same paths then reads both.
    store.Store.reset();
    TDataManage again(store.Paths);
    again.SetUserID("me");
    EXPECT_EQ(Contents(again, PublicOfRoom1), (QStringList{"second", "first"}));
}

// Another program holding the file's write lock must neither stall the caller of a save nor
// cost the row: it is written once the lock is released.
TEST(TDataManage, ASaveDuringAForeignWriteLockIsKept)
{
    HistoryStore store;
    // Opening the file first means its setup is done before the lock is taken, so only the save
    // itself has to wait.
    Contents(*store.Store, PublicOfRoom1); // the file is open and set up before the lock
    RawConnection other(store.File());
    QSqlQuery lock(other.Db());
    // Another connection holds the write lock from here to the commit; SaveRoomMessage is called
    // meanwhile and must return without waiting for it.
    ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));

    store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-01-01 00:00:01", "kept"));
    ASSERT_TRUE(lock.exec("COMMIT"));
    EXPECT_EQ(Contents(*store.Store, PublicOfRoom1), QStringList{"kept"});
}

TEST(TDataManage, SavesGoToTheCurrentUsersFile)
{
    HistoryStore store("u1");
    // Opening u2's file makes u2 the current user, so the next save goes there and not to u1's
    // file.
    ASSERT_TRUE(store.Store->OpenUserDatabase("u2"));
    store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-01-01 00:00:01", "for-u2"));
    EXPECT_EQ(Contents(*store.Store, PublicOfRoom1), QStringList{"for-u2"});

    store.Store->SetUserID("u1");
    // Back on u1, the row saved for u2 is not visible, which shows each user has a separate file.
    EXPECT_TRUE(Contents(*store.Store, PublicOfRoom1).isEmpty());
    store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-01-01 00:00:02", "for-u1"));
    EXPECT_EQ(Contents(*store.Store, PublicOfRoom1), QStringList{"for-u1"});
}

TEST(TDataManage, OpeningCopiesTheTemplateOnlyWhenTheUserHasNoFile)
{
    TempDir dir;
    TPathInfo paths(dir.path());
    // The shared template is built with one row, so a user's copy of it can be recognised by that
    // row.
    ASSERT_TRUE(THistorySchema::CreateFile(paths.RecordDataFile()));
    {
        RawConnection raw(paths.RecordDataFile());
        QSqlQuery(raw.Db()).exec("INSERT INTO T_RoomMessages(RoomID, DeptID, Content) "
                                 "VALUES(1, 'D', 'from-template')");
    }
    // An installed template is often read-only; the user's copy must still take rows.
    QFile::setPermissions(paths.RecordDataFile(), QFile::ReadOwner | QFile::ReadGroup);

    // u1 has no file yet, so opening copies the template, and the copy must take a new row
    // although the template is read-only.
    TDataManage store(paths);
    ASSERT_TRUE(store.OpenUserDatabase("u1"));
    store.SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-01-01 00:00:01", "mine"));
    EXPECT_EQ(Contents(store, PublicOfRoom1), (QStringList{"mine", "from-template"}));

    // A second store opening u1 again finds the user's file and leaves it, so the row saved above
    // is still there next to the template's row.
    TDataManage later(paths);
    ASSERT_TRUE(later.OpenUserDatabase("u1"));
    EXPECT_EQ(Contents(later, PublicOfRoom1), (QStringList{"mine", "from-template"}));
    // Gives the owner write permission on the template again, undoing the change made above.
    QFile::setPermissions(paths.RecordDataFile(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST(TDataManage, WithoutTemplateAnEmptyFileIsBuilt)
{
    TempDir dir;
    // A space and a '#' in the folder and an apostrophe in the user ID check that names reach
    // paths and queries unaltered.
    const QString folder = dir.path() + "with space #1/";
    ASSERT_TRUE(QDir().mkpath(folder));
    TPathInfo paths(folder, folder);
    TDataManage store(paths);
    ASSERT_TRUE(store.OpenUserDatabase("o'neil"));
    EXPECT_TRUE(QFileInfo::exists(paths.GetUserDataFile("o'neil")));
    store.SaveIMMessage(TalkMessage("o'neil", "bob", "2026-01-01 00:00:01", "hello"));
    EXPECT_EQ(Contents(store, TalkView("o'neil", "bob")), QStringList{"hello"});
}

// The user's history file is always the one path, so a save to a file that went missing makes
// it again instead of losing the row; before that, reading says there is no file.
TEST(TDataManage, AMissingFileIsAnErrorToReadAndMadeAgainBySaving)
{
    TempDir dir;
    TPathInfo paths(dir.path());
    TDataManage store(paths);
    // This save comes before any user is set; afterwards the user "me" still has no file.
    store.SaveRoomMessage(RoomMessage(1, "D", "a", "", "t", "before any user"));
    store.SetUserID("me");
    QString error;
    // With no file, opening a view yields a count of 0 and an error text, and clearing reports
    // failure instead of creating anything.
    EXPECT_EQ(store.OpenView(PublicOfRoom1, &error).Count(), 0);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(store.ClearView(PublicOfRoom1, &error));
    EXPECT_FALSE(error.isEmpty());

    // A save, unlike a read, creates the missing file and keeps the row.
    store.SaveRoomMessage(RoomMessage(1, "D", "a", "", "t", "kept"));
    EXPECT_EQ(Contents(store, PublicOfRoom1), QStringList{"kept"});
}

TEST(TDataManage, AnUnknownViewIsAnErrorNotAQuery)
{
    HistoryStore store;
    THistoryView view = PublicOfRoom1;
    // 9 is a type the store does not handle, so it must report an error rather than run some
    // query.
    view.Type = static_cast<THistoryType>(9);
    QString error;
    EXPECT_EQ(store.Store->OpenView(view, &error).Count(), 0);
    EXPECT_FALSE(error.isEmpty());
}

// The background count bookmarks the view as the store itself does, over a connection of its
// own, and reports on the thread that started it.
TEST(THistoryCounter, CountsOnItsOwnConnectionAndReportsFailures)
{
    HistoryStore store;
    // Padding i to width 5 with spaces keeps the times in order as text: "t    9" sorts before "t
    // 10" because a space sorts before '1'.
    for (int i = 0; i < 2345; ++i)
        store.Store->SaveRoomMessage(RoomMessage(1, "D", "a", "", QStringLiteral("t%1").arg(i, 5),
                                                 QStringLiteral("m%1").arg(i)));
    ASSERT_TRUE(store.Store->WaitForSaves());
    const THistoryPager expected = store.Store->OpenView(PublicOfRoom1);

    // Each case gives the file to count, the count expected and whether an error text is expected;
    // a missing file must report 0 with an error.
    const struct
    {
        const char* Name;
        QString File;
        int Count;
        bool Fails;
    } cases[] = {
        {"the user's file", store.File(), expected.Count(), false},
        {"a missing file", store.Dir.file("nobody/Data.mdb"), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THistoryCounter counter;
        int reports = 0;
        THistoryPager pager;
        QString error;
        QObject::connect(&counter, &THistoryCounter::Counted,
                         [&](const THistoryPager& P, const QString& E) {
                             ++reports;
                             pager = P;
                             error = E;
                         });
        // Starting again at once abandons the first count; only the second may emit Counted, hence
        // exactly one report.
        counter.Start(c.File, PublicOfRoom1);
        counter.Start(c.File, PublicOfRoom1); // the first one is abandoned, not reported
        QElapsedTimer clock;
        clock.start();
        // Counted is delivered through this thread's event loop, so events are pumped for up to 10
        // seconds while the count runs.
        while (counter.IsRunning() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // One more pass delivers a report queued just as IsRunning turned false.
        QCoreApplication::processEvents();
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(pager.Count(), c.Count);
        EXPECT_EQ(error.isEmpty(), !c.Fails);
        if (!c.Fails) {
            EXPECT_EQ(pager.Count(), 2345);
            // With 10 rows a page, 2345 rows make 235 pages and page 235 holds the last 5; first,
            // middle and last pages must start with the same row as the store's own pager.
            for (int page : {1, 100, 234, 235})
                EXPECT_EQ(store.Store->LoadPage(pager, page)[0].Content,
                          store.Store->LoadPage(expected, page)[0].Content);
        }
    }
    EXPECT_EQ(store.Store->LoadFirstPage(PublicOfRoom1).size(), 10u);
    // The counters must not have disturbed the store: its first page is still 10 rows, newest
    // first, headed by m2344.
    EXPECT_EQ(store.Store->LoadFirstPage(PublicOfRoom1)[0].Content, QStringLiteral("m2344"));
}
