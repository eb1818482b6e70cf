/*
 * Checks the reconnect supervisor. After a lost connection it makes timed login attempts, gives up
 * after three and shows a button, and a completed login resets it. The fake actions only count
 * logins and disconnects. The fixture records each new hint text on Changed, so Hints lists the
 * sequence a user would see.
 */
#include "ui/main/logic/TReconnectSupervisor.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ReconnectSupervisorTest : ::testing::Test
{
    int Logins = 0;
    int DisConnects = 0;
    bool LoginForm = false;
    std::unique_ptr<TReconnectSupervisor> Supervisor;
    QStringList Hints;

    ReconnectSupervisorTest()
    {
        Supervisor = std::make_unique<TReconnectSupervisor>(
            TReconnectSupervisor::TActions{.Login = [this] { ++Logins; },
                                           .DisConnect = [this] { ++DisConnects; },
                                           .LoginFormExists = [this] { return LoginForm; }},
            20);
        QObject::connect(Supervisor.get(), &TReconnectSupervisor::Changed, [this] {
            // Only a hint that differs from the last one is appended, so repeated Changed signals
            // with the same text add nothing.
            if (Hints.isEmpty() || Hints.last() != Supervisor->HintText())
                Hints << Supervisor->HintText();
        });
        // Starts from the connected state, as after a successful login.
        Supervisor->LoginCompleted();
    }
};

} // namespace

TEST_F(ReconnectSupervisorTest, ThreeTimedAttemptsThenTheButton)
{
    Supervisor->ConnectionLost();
    EXPECT_EQ(Supervisor->StatusText(), QStringLiteral("当前状态：断开"));
    EXPECT_TRUE(Supervisor->PanelVisible());
    EXPECT_EQ(Supervisor->HintText(), TReconnectSupervisor::InitialHint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Supervisor->ButtonVisible(); }, 10000));
    EXPECT_EQ(Logins, 3);
    EXPECT_EQ(Hints, (QStringList{TReconnectSupervisor::InitialHint,
                                  QStringLiteral("正常尝试第1次连接,请稍后！"),
                                  QStringLiteral("正常尝试第2次连接,请稍后！"),
                                  QStringLiteral("正常尝试第3次连接,请稍后！"),
                                  QStringLiteral("非常遗憾！尝试3次连接服务器失败！")}));
    EXPECT_FALSE(Supervisor->Retrying());

    // Further drops while waiting for the user change nothing but the status.
    Supervisor->ConnectionLost();
    QTest::qWait(100);
    EXPECT_EQ(Logins, 3);

    // A manual reconnect disconnects once and then logs in once.
    Supervisor->ManualReconnect();
    EXPECT_EQ(DisConnects, 1);
    EXPECT_EQ(Logins, 4);
    Supervisor->LoginCompleted();
    EXPECT_FALSE(Supervisor->ButtonVisible());
    EXPECT_FALSE(Supervisor->PanelVisible());
    EXPECT_EQ(Supervisor->StatusText(), QStringLiteral("当前状态：连接"));

    // A later drop starts the timed attempts again.
    Supervisor->ConnectionLost();
    EXPECT_TRUE(Supervisor->Retrying());
}

TEST_F(ReconnectSupervisorTest, HeartbeatOnlyFixesTheStatusAndLoginEndsTheRetries)
{
    Supervisor->ConnectionLost();
    // A heartbeat marks the status connected but leaves the retries running. Only LoginCompleted
    // stops them and resets the count.
    Supervisor->HeartbeatOk();
    EXPECT_EQ(Supervisor->StatusText(), QStringLiteral("当前状态：连接"));
    EXPECT_TRUE(Supervisor->Retrying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logins == 1; }, 5000));
    Supervisor->LoginCompleted();
    EXPECT_EQ(Supervisor->TryConnectTimes(), 0);
    // After completion no further login is made, so Logins stays at 1.
    QTest::qWait(100);
    EXPECT_EQ(Logins, 1);
}

TEST_F(ReconnectSupervisorTest, DropWhileTheLoginFormIsOpenOnlyMarksTheStatus)
{
    LoginForm = true;
    Supervisor->ConnectionLost();
    // With the login form open, a drop neither shows the panel nor starts retries.
    EXPECT_FALSE(Supervisor->PanelVisible());
    EXPECT_FALSE(Supervisor->Retrying());
    EXPECT_EQ(Supervisor->StatusText(), QStringLiteral("当前状态：断开"));
}
