// The waiting state, its timers and the one-subscriber file events, against the loopback
// message server.
#include "FileShareFixture.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace quillon::test;

namespace {

class TFileShareSessionTest : public FileShareFixture
{
protected:
    static QStringList Names(const TFileShareSession& Session)
    {
        QStringList names;
        for (const TFileItem& F : Session.Rows())
            names << F.FileName;
        return names;
    }

    bool Uploaded(FileShareUser& User, TFileShareSession& Session, const QString& Name)
    {
        Dir.write(Name, Name.toUtf8());
        User.Dialogs.NewFiles << TFileEntryInput{Dir.file(Name), {}, {}};
        Session.Upload();
        return QTest::qWaitFor([&] { return !Session.IsUploading(); }, WaitMs) &&
               Session.StatusText() == QStringLiteral("上传文件完成！");
    }

    bool Deleted(FileShareUser& User, TFileShareSession& Session, int Row)
    {
        User.Dialogs.Answers << true;
        Session.Delete(Row);
        return QTest::qWaitFor([&] { return !Session.IsWaiting(); }, WaitMs);
    }
};

// A refresh asks the server on its 17th tick (about 5.1 s at the usual 300 ms) and waits; a
// wait that hears nothing says so once after 17 ticks of its own timer and keeps the window
// waiting, until a reply ends it.
TEST_F(TFileShareSessionTest, RefreshAsksAfterSeventeenTicksAndAnUnansweredWaitTimesOutOnce)
{
    FileShareUser* user = LogIn(QStringLiteral("kehu01"));
    ASSERT_NE(user, nullptr);
    Timings = {20, 100};
    TFileShareSession session(user->Client, user->Dialogs, Timings);
    QElapsedTimer clock;
    clock.start();
    session.SetToUserID(QStringLiteral("kehu01"));
    ASSERT_TRUE(Refreshed(session));
    // Timers may fire a little early; a tick fewer still tells 17 from a handful.
    EXPECT_GE(clock.elapsed(), 16 * 20);
    EXPECT_TRUE(user->Dialogs.Boxes.isEmpty());

    ASSERT_TRUE(Server->Command(QStringLiteral("silent on")).startsWith(QStringLiteral("ok")));
    clock.restart();
    session.Refresh();
    EXPECT_TRUE(session.Rows().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !user->Dialogs.Boxes.isEmpty(); }, WaitMs));
    EXPECT_GE(clock.elapsed(), 16 * 100);
    EXPECT_EQ(user->Dialogs.Boxes, QStringList{"e:请求服务器超时！"});
    QTest::qWait(20 * 100);
    EXPECT_EQ(user->Dialogs.Boxes.size(), 1) << "the box comes once";
    EXPECT_TRUE(session.IsWaiting());

    ASSERT_TRUE(Server->Command(QStringLiteral("silent off")).startsWith(QStringLiteral("ok")));
    session.Refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session.IsWaiting(); }, WaitMs));
}

// The newest session receives the file events, even those answering another session's
// request; once it is gone, nobody does.
TEST_F(TFileShareSessionTest, TheNewestSessionReceivesTheEventsAndAClosedOneLetsGo)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    TFileShareSession* mine = Open(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(mine, nullptr);
    Dir.write(QStringLiteral("a.txt"), "a");
    staff->Dialogs.NewFiles << TFileEntryInput{Dir.file(QStringLiteral("a.txt")), {}, {}};
    mine->Upload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine->IsUploading(); }, WaitMs));

    FileShareUser* customer = LogIn(QStringLiteral("kehu01"), {QStringLiteral("kefu01")});
    ASSERT_NE(customer, nullptr);
    TFileShareSession older(customer->Client, customer->Dialogs, Timings);
    older.SetToUserID(QStringLiteral("kefu01"));
    ASSERT_TRUE(Refreshed(older));
    ASSERT_EQ(older.Rows().size(), 1);
    {
        auto newer =
            std::make_unique<TFileShareSession>(customer->Client, customer->Dialogs, Timings);
        newer->SetToUserID(QStringLiteral("kehu01"));
        ASSERT_TRUE(Refreshed(*newer));
        EXPECT_TRUE(newer->Rows().isEmpty());

        older.Refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return newer->Rows().size() == 1; }, WaitMs));
        EXPECT_TRUE(older.Rows().isEmpty());
        EXPECT_TRUE(older.IsWaiting());
    }
    older.Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !customer->Dialogs.Boxes.isEmpty(); }, WaitMs));
    EXPECT_EQ(customer->Dialogs.Boxes, QStringList{"e:请求服务器超时！"});
    EXPECT_TRUE(older.Rows().isEmpty());
}

// A second upload chosen while one is under way is not started: two uploads sharing one entry
// registered a file under the other's stored name. The wait for the server starts with the
// request, not with the digest before it.
TEST_F(TFileShareSessionTest, OneUploadAtATimeEachUnderItsOwnStoredName)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    TFileShareSession* mine = Open(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(mine, nullptr);
    Dir.write(QStringLiteral("first.txt"), "first file");
    Dir.write(QStringLiteral("second.txt"), "second file, longer");
    staff->Dialogs.NewFiles << TFileEntryInput{Dir.file(QStringLiteral("first.txt")), {}, {}}
                            << TFileEntryInput{Dir.file(QStringLiteral("second.txt")), {}, {}};
    mine->Upload();
    EXPECT_TRUE(mine->IsUploading());
    EXPECT_FALSE(mine->IsWaiting()) << "nothing was sent yet";
    EXPECT_TRUE(mine->IsBusy());
    mine->Upload();
    EXPECT_EQ(staff->Dialogs.NewFiles.size(), 1) << "the second upload was offered a dialog";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine->IsUploading(); }, WaitMs));
    mine->Upload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine->IsUploading(); }, WaitMs));

    ASSERT_EQ(Names(*mine), (QStringList{"first.txt", "second.txt"}));
    for (const TFileItem& File : mine->Rows()) {
        QFile stored(StoredFile(QStringLiteral("kefu01"), File.SaveName));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << File.FileName.toStdString();
        QFile local(Dir.file(File.FileName));
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), local.readAll()) << File.FileName.toStdString();
    }
    EXPECT_NE(mine->Rows()[0].ID, mine->Rows()[1].ID);
    EXPECT_TRUE(staff->Dialogs.Boxes.isEmpty());
}

// Refusals by the server are said and end the wait; nothing is shown as done.
TEST_F(TFileShareSessionTest, RefusedRequestsAreReportedAndEndTheWait)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    FakeFileShareDialogs& boxes = staff->Dialogs;

    // A list of nobody.
    TFileShareSession nobody(staff->Client, boxes, Timings);
    nobody.SetToUserID(QStringLiteral("nobody"));
    ASSERT_TRUE(Refreshed(nobody));
    EXPECT_EQ(boxes.Boxes, QStringList{"e:获取文件列表失败！"});
    boxes.Boxes.clear();

    // A remark longer than the server keeps.
    TFileShareSession* mine = Open(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(mine, nullptr);
    Dir.write(QStringLiteral("a.txt"), "a");
    boxes.NewFiles << TFileEntryInput{Dir.file(QStringLiteral("a.txt")), {}, QString(201, 'm')};
    mine->Upload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine->IsUploading(); }, WaitMs));
    EXPECT_EQ(boxes.Boxes, QStringList{"e:上传文件失败！"});
    EXPECT_FALSE(mine->IsWaiting());
    EXPECT_TRUE(mine->Rows().isEmpty());
    boxes.Boxes.clear();

    // A file an administrator removed meanwhile.
    ASSERT_TRUE(Uploaded(*staff, *mine, QStringLiteral("b.txt")));
    FileShareUser* admin = LogIn(QStringLiteral("admin"));
    ASSERT_NE(admin, nullptr);
    const TFileItem b = mine->Rows().first();
    bool removed = false;
    admin->Client.SetOnDelFileShare([&](bool IsOk, int) { removed = IsOk; });
    admin->Client.DelFileShare(b.ID, b.SaveName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed; }, WaitMs));
    ASSERT_TRUE(Deleted(*staff, *mine, 0));
    EXPECT_EQ(boxes.Boxes, QStringList{"e:删除文件共享失败！"});
    EXPECT_EQ(Names(*mine), QStringList{"b.txt"});
}

// A list reply without entries clears the rows but keeps the last list for searching.
TEST_F(TFileShareSessionTest, AnEmptyListReplyKeepsTheLastListForSearching)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    FileShareUser* customer = LogIn(QStringLiteral("kehu01"), {QStringLiteral("kefu01")});
    ASSERT_NE(customer, nullptr);
    TFileShareSession* mine = Open(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(Uploaded(*staff, *mine, QStringLiteral("周报.txt")));
    TFileShareSession* theirs = Open(*customer, QStringLiteral("kefu01"));
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(Names(*theirs), QStringList{"周报.txt"});

    ASSERT_TRUE(Deleted(*staff, *mine, 0));
    theirs->Refresh();
    ASSERT_TRUE(Refreshed(*theirs));
    EXPECT_TRUE(theirs->Rows().isEmpty());
    ASSERT_TRUE(theirs->Search(QStringLiteral("周报")));
    EXPECT_EQ(Names(*theirs), QStringList{"周报.txt"});
}

// The edit dialog is modal, but replies still arrive while it is open: the change goes to the
// file that was chosen, wherever its row went, and nowhere when it has gone.
TEST_F(TFileShareSessionTest, AnEditGoesToTheChosenFileOrNowhere)
{
    struct TCase
    {
        const char* Edited;
        const char* DeletedMeanwhile;
        QStringList After;
        QStringList Boxes;
    };
    const TCase cases[] = {
        {"b.txt", "a.txt", {"新名.txt"}, {}},
        {"a.txt", "a.txt", {"b.txt"}, {"e:该共享文件已不在列表中，修改未保存！"}},
    };
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Edited);
        auto mine = std::make_unique<TFileShareSession>(staff->Client, staff->Dialogs, Timings);
        mine->SetToUserID(QStringLiteral("kefu01"));
        ASSERT_TRUE(Refreshed(*mine));
        for (const TFileItem& Old : QList<TFileItem>(mine->Rows()))
            ASSERT_TRUE(Deleted(*staff, *mine, Names(*mine).indexOf(Old.FileName)));
        ASSERT_TRUE(Uploaded(*staff, *mine, QStringLiteral("a.txt")));
        ASSERT_TRUE(Uploaded(*staff, *mine, QStringLiteral("b.txt")));
        staff->Dialogs.Boxes.clear();

        staff->Dialogs.WhileEditing = [&] {
            ASSERT_TRUE(Deleted(*staff, *mine, Names(*mine).indexOf(c.DeletedMeanwhile)));
        };
        staff->Dialogs.Edits << TFileEntryInput{QStringLiteral("新名.txt"), {}, {}};
        mine->Edit(Names(*mine).indexOf(c.Edited));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Names(*mine) == c.After; }, WaitMs))
            << Names(*mine).join(u',').toStdString();
        EXPECT_EQ(staff->Dialogs.Boxes, c.Boxes);
        mine->Refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mine->IsWaiting(); }, WaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mine->IsWaiting(); }, WaitMs));
        EXPECT_EQ(Names(*mine), c.After) << "the server holds what the window shows";
    }
}

} // namespace
