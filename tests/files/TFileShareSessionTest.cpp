// The waiting state, its timers and the one-subscriber file events, against the loopback
// message server.
#include "FileShareFixture.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace quillon::test;

namespace {

class TFileShareSessionTest : public FileShareFixture
{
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
        auto newer = std::make_unique<TFileShareSession>(customer->Client, customer->Dialogs,
                                                         Timings);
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

} // namespace
