/*
 * Tracks the link for the main window. A lost link starts a repeating timer, and each tick retries
 * the login through the Login action, up to MaxAttempts. After that the "重新连接" button is shown and
 * the counter is reset. LoginCompleted ends any recovery and zeroes the counter, and each change
 * of state emits Changed.
 */
#include "ui/main/logic/TReconnectSupervisor.h"

const QString TReconnectSupervisor::InitialHint =
    QStringLiteral("掉线了！正在准备重新连接到服务器！请稍后......");

namespace {
const int MaxAttempts = 3;
}

TReconnectSupervisor::TReconnectSupervisor(TActions Actions, int RetryMs, QObject* Parent)
    : QObject(Parent), FActions(std::move(Actions)), FRetryMs(RetryMs)
{
    connect(&FTimer, &QTimer::timeout, this, &TReconnectSupervisor::OnTick);
}

QString TReconnectSupervisor::StatusText() const
{
    return FConnected ? QStringLiteral("当前状态：连接") : QStringLiteral("当前状态：断开");
}

void TReconnectSupervisor::ConnectionLost()
{
    FConnected = false;
    // Counts as already recovering while retries run, while the button waits after failed tries,
    // or while the login form is open; in those cases no second round of retries is started.
    const bool Recovering = FTimer.isActive() || FButtonVisible ||
                            (FActions.LoginFormExists && FActions.LoginFormExists());
    if (!Recovering) {
        FPanelVisible = true;
        FTimer.start(FRetryMs);
    }
    Q_EMIT Changed();
}

void TReconnectSupervisor::HeartbeatOk()
{
    FConnected = true;
    Q_EMIT Changed();
}

void TReconnectSupervisor::LoginCompleted()
{
    FConnected = true;
    FPanelVisible = false;
    FButtonVisible = false;
    FTryConnectTimes = 0;
    FTimer.stop();
    Q_EMIT Changed();
}

void TReconnectSupervisor::ManualReconnect()
{
    FActions.DisConnect();
    FActions.Login();
}

void TReconnectSupervisor::OnTick()
{
    // Ticks one to three each call Login, and the fourth gives up. Before any LoginCompleted the
    // counter still holds 99, so the very first tick gives up at once.
    if (FTryConnectTimes >= MaxAttempts) {
        FHintText = QStringLiteral("非常遗憾！尝试3次连接服务器失败！");
        FTimer.stop();
        FTryConnectTimes = 0;
        FButtonVisible = true;
        Q_EMIT Changed();
        return;
    }
    ++FTryConnectTimes;
    FPanelVisible = true;
    FHintText = QStringLiteral("正常尝试第%1次连接,请稍后！").arg(FTryConnectTimes);
    Q_EMIT Changed();
    FActions.Login();
}
