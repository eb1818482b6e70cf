/*
 * Drives the login controller through fake actions that only record what they were asked to do, so
 * each test reads the controller's effect from three lists and two signal spies. An attempt runs
 * as TryLogin and then either HandleLoginReply with an error id, or ticks of the controller's
 * clock. After a reply of 0, HandleContactList and SetIsLogin follow. Ticks are 10 ms here, so a
 * ten-tick time-out fires after about 100 ms.
 */
#include "ui/main/logic/TLoginController.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Hints, Alerts and Calls collect the calls made through the actions, in order. Refusal is what
// LinkRefusal returns, and it stays empty until a test sets it.
struct LoginControllerTest : ::testing::Test
{
    QStringList Hints;
    QStringList Alerts;
    QStringList Calls;
    QString Refusal;
    TLoginController Controller{
        {.Login = [this](const QString& U, const QString& P) { Calls << "Login " + U + "/" + P; },
         .DisConnect = [this] { Calls << "DisConnect"; },
         .SetTimeOut = [this](bool V) { Calls << (V ? "TimeOut" : "NoTimeOut"); },
         .StartUpdater = [this] { Calls << "Updater"; },
         .LinkRefusal = [this] { return Refusal; },
         .Hint = [this](const QString& Text) { Hints << Text; },
         .Alert = [this](const QString& Text) { Alerts << Text; }},
        10};
    // The spies are declared after Controller, so they are built once it exists and see its
    // signals from the start.
    QSignalSpy States{&Controller, &TLoginController::StateInfoChanged};
    QSignalSpy Abandoned{&Controller, &TLoginController::Abandoned};
    // Reads the text of the latest state signal. A test must have caused at least one state change
    // before calling it.
    QString LastState() const { return States.last().at(0).toString(); }
};

} // namespace

TEST_F(LoginControllerTest, BlankInputIsRefusedBeforeAnythingIsSent)
{
    EXPECT_EQ(Controller.TryLogin(QStringLiteral("  "), QStringLiteral("p")),
              TLoginController::TInputError::EmptyUser);
    EXPECT_EQ(Controller.TryLogin(QStringLiteral("u"), QStringLiteral(" ")),
              TLoginController::TInputError::EmptyPassword);
    EXPECT_EQ(Hints,
              (QStringList{QStringLiteral("帐号不能为空！"), QStringLiteral("密码不能为空！")}));
    EXPECT_TRUE(Alerts.isEmpty());
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_FALSE(Controller.TimerRunning());
}

TEST_F(LoginControllerTest, AttemptSendsTrimmedCredentialsAndStartsTheClock)
{
    QSignalSpy Enabled(&Controller, &TLoginController::ControlsEnabledChanged);
    // Both fields are trimmed before Login is called, so " u1 " and " pw " reach it as u1/pw.
    EXPECT_EQ(Controller.TryLogin(QStringLiteral(" u1 "), QStringLiteral(" pw ")),
              TLoginController::TInputError::None);
    EXPECT_EQ(Calls, QStringList{QStringLiteral("Login u1/pw")});
    EXPECT_EQ(LastState(), QStringLiteral("正在连接服务器......"));
    EXPECT_FALSE(Enabled.last().at(0).toBool());
    EXPECT_TRUE(Controller.TimerRunning());
}

TEST_F(LoginControllerTest, EveryFailureReplyShowsItsTextAndCounts)
{
    struct Case
    {
        int ErrorId;
        QString Text;
    };
    // Only reply 4 uses this address, which is placed inside the upgrade text.
    Controller.SetPublicWebAddress(QStringLiteral("http://www.example.test"));
    const QList<Case> Cases = {
        {1, QStringLiteral("该帐号已经登录！")},
        {2, QStringLiteral("登录失败！服务器错误！")},
        {3, QStringLiteral("无法连接到服务器，请检查网络连接！")},
        {4, QStringLiteral("客户端版本太低，请尽快升级，如升级后仍无法使用，请访问Talvero官方网址 "
                           "http://www.example.test 下载最新版本软件后重新覆盖安装即可！")},
        {5, QStringLiteral("用户名或密码错误！")},
        {6, QStringLiteral("该账号已被限制登录，请联系您的财富顾问！")},
        {17, QString()},
    };
    for (const Case& C : Cases) {
        Alerts.clear();
        Calls.clear();
        // Resetting the count before each case keeps the fourth-failure rule from firing, so each
        // case ends with exactly one counted failure.
        Controller.SetTryTimes(0);
        Controller.TryLogin(QStringLiteral("u"), QStringLiteral("p"));
        Controller.HandleLoginReply(C.ErrorId);
        EXPECT_EQ(LastState(), QStringLiteral("验证失败，请重新输入帐号或密码！")) << C.ErrorId;
        // Id 17 has no text of its own: the state still shows the failure, but no alert is raised.
        EXPECT_EQ(Alerts, C.Text.isEmpty() ? QStringList() : QStringList{C.Text}) << C.ErrorId;
        EXPECT_TRUE(Calls.contains(QStringLiteral("DisConnect")));
        // Only the too-old-version reply, id 4, starts the updater.
        EXPECT_EQ(Calls.contains(QStringLiteral("Updater")), C.ErrorId == 4);
        EXPECT_EQ(Controller.TryTimes(), 1);
        EXPECT_FALSE(Controller.TimerRunning());
    }
}

TEST_F(LoginControllerTest, FourthFailureEndsTheLogin)
{
    // Three failed replies are tolerated. The count reaches 4 only on the next one, which emits
    // Abandoned.
    for (int I = 1; I <= 3; ++I) {
        Controller.TryLogin(QStringLiteral("u"), QStringLiteral("p"));
        Controller.HandleLoginReply(5);
    }
    EXPECT_EQ(Abandoned.count(), 0);
    Controller.TryLogin(QStringLiteral("u"), QStringLiteral("p"));
    Controller.HandleLoginReply(5);
    EXPECT_EQ(Abandoned.count(), 1);
    EXPECT_EQ(Alerts.last(), QStringLiteral("你密码错误的次数超过了三次，系统将自动退出！"));
}

TEST_F(LoginControllerTest, TimeOutAfterTenTicksThenSixtyOnceAccepted)
{
    Controller.TryLogin(QStringLiteral("u"), QStringLiteral("p"));
    // No reply is given, so only the clock can end this attempt. The 5000 ms wait leaves ample
    // room over the roughly 100 ms of ten ticks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Alerts.isEmpty(); }, 5000));
    EXPECT_EQ(Alerts, QStringList{QStringLiteral("登录超时，请重试！")});
    // mid(1) skips the Login call. On time-out the controller sets the time-out flag and then
    // disconnects, in that order.
    EXPECT_EQ(Calls.mid(1), (QStringList{QStringLiteral("TimeOut"), QStringLiteral("DisConnect")}));
    EXPECT_FALSE(Controller.TimerRunning());
    EXPECT_EQ(Controller.TryTimes(), 0); // a time-out is not a failed attempt

    QSignalSpy Save(&Controller, &TLoginController::SaveConfigRequested);
    Alerts.clear();
    Controller.TryLogin(QStringLiteral("u"), QStringLiteral("p"));
    // Reply 0 is acceptance. It asks for the settings to be saved and stretches the limit to 60
    // seconds, so the 200 ms wait below must not time out.
    Controller.HandleLoginReply(0);
    EXPECT_EQ(Save.count(), 1);
    EXPECT_EQ(LastState(), QStringLiteral("验证成功，正在下载网络数据......"));
    EXPECT_EQ(Controller.TimeSeconds(), 60);
    QTest::qWait(200); // well beyond 10 ticks of 10 ms, far below 60
    EXPECT_TRUE(Alerts.isEmpty());
    Controller.HandleContactList();
    EXPECT_EQ(LastState(), QStringLiteral("正在加载网络数据......"));
    // Setting the logged-in flag ends the attempt and stops the clock.
    Controller.SetIsLogin(true);
    EXPECT_FALSE(Controller.TimerRunning());
}

TEST_F(LoginControllerTest, RefusedLinkFreesTheFormAtOnceWithItsReasonInsteadOfATimeOut)
{
    QSignalSpy Enabled(&Controller, &TLoginController::ControlsEnabledChanged);
    Controller.TryLogin(QStringLiteral("u"), QStringLiteral("p"));
    // The refusal is set only after the attempt has started, so the controller must pick it up
    // while its clock runs.
    Refusal = QStringLiteral("服务器证书的指纹与设置的不符，已拒绝连接。");
    // The wait is longer than a ten-tick time-out, so the later checks are what show the stop came
    // from the refusal: no time-out alert and no DisConnect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Controller.TimerRunning(); }, 1000));
    EXPECT_TRUE(Enabled.last().at(0).toBool());
    EXPECT_EQ(LastState(), Refusal);
    QTest::qWait(200); // well beyond the ten ticks of a time-out
    // The client put the reason in a box; the form adds no "登录超时" of its own.
    EXPECT_TRUE(Alerts.isEmpty());
    EXPECT_EQ(Calls, QStringList{QStringLiteral("Login u/p")});
    // A refused link, like a time-out, is not counted as a failed attempt.
    EXPECT_EQ(Controller.TryTimes(), 0);
}
