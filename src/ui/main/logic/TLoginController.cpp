/*
 * Runs one login attempt from the input check to completion on a single QTimer ticking every
 * FTickMs, where each tick counts toward FTimeSeconds. TryLogin starts the clock with the 10-tick
 * budget. A successful reply resets the count with a 60-tick budget, and SetIsLogin stops the
 * clock. A failed reply frees the form, disconnects and counts toward the attempt limit.
 */
#include "ui/main/logic/TLoginController.h"

#include "net/LoginErrorText.h"

namespace {
const int MaxTryTimes = 3;
const int DownloadBudgetSeconds = 60;
} // namespace

TLoginController::TLoginController(TActions Actions, int TickMs, QObject* Parent)
    : QObject(Parent), FActions(std::move(Actions)), FTickMs(TickMs)
{
    connect(&FTmrTimeOut, &QTimer::timeout, this, &TLoginController::OnTick);
}

// The input is checked trimmed and sent trimmed. Blank input starts no clock.
TLoginController::TInputError TLoginController::TryLogin(const QString& User, const QString& Pwd)
{
    if (User.trimmed().isEmpty()) {
        FActions.Hint(QStringLiteral("帐号不能为空！"));
        return TInputError::EmptyUser;
    }
    if (Pwd.trimmed().isEmpty()) {
        FActions.Hint(QStringLiteral("密码不能为空！"));
        return TInputError::EmptyPassword;
    }
    FActions.Login(User.trimmed(), Pwd.trimmed());
    EnableControl(false);
    Q_EMIT StateInfoChanged(QStringLiteral("正在连接服务器......"));
    return TInputError::None;
}

void TLoginController::HandleLoginReply(int ErrorId)
{
    if (ErrorId == 0) {
        Q_EMIT SaveConfigRequested();
        ResetTimeOutTime(DownloadBudgetSeconds);
        Q_EMIT StateInfoChanged(QStringLiteral("验证成功，正在下载网络数据......"));
        return;
    }
    EnableControl(true);
    Q_EMIT StateInfoChanged(QStringLiteral("验证失败，请重新输入帐号或密码！"));
    FActions.DisConnect();
    // An empty error text means no alert. ErrorId 4 also starts the updater when one is given.
    const QString Text = LoginErrorText(ErrorId, FPublicWebAddress);
    if (!Text.isEmpty())
        FActions.Alert(Text);
    if (ErrorId == 4 && FActions.StartUpdater)
        FActions.StartUpdater();
    // The fourth failure (4 > 3) alerts and then cancels, which emits Abandoned.
    SetTryTimes(TryTimes() + 1);
}

void TLoginController::HandleContactList()
{
    Q_EMIT StateInfoChanged(QStringLiteral("正在加载网络数据......"));
}

void TLoginController::Cancel()
{
    FTmrTimeOut.stop();
    Q_EMIT Abandoned();
}

// Enabling stops the clock and disabling restarts it; either way the count starts again from zero.
// FTimeSeconds is left as it was, so a later attempt uses the last budget that was set.
void TLoginController::EnableControl(bool ABool)
{
    FCounter = 0;
    if (ABool)
        FTmrTimeOut.stop();
    else
        FTmrTimeOut.start(FTickMs);
    Q_EMIT ControlsEnabledChanged(ABool);
}

void TLoginController::ResetTimeOutTime(int ATimeSeconds)
{
    FCounter = 0;
    FTimeSeconds = ATimeSeconds;
}

void TLoginController::SetIsLogin(bool Value)
{
    FIsLogin = Value;
    if (Value) {
        FTmrTimeOut.stop();
        Q_EMIT LoginCompleted();
    }
}

void TLoginController::SetTryTimes(int Value)
{
    FTryTimes = Value;
    if (FTryTimes > MaxTryTimes) {
        FActions.Alert(QStringLiteral("你密码错误的次数超过了三次，系统将自动退出！"));
        Cancel();
    }
}

void TLoginController::OnTick()
{
    // A refused link (a certificate that fails its check) does not get better by waiting, and
    // its reason is in a box already: the form is free again at once, without a time-out.
    if (const QString Refusal = FActions.LinkRefusal ? FActions.LinkRefusal() : QString();
        !Refusal.isEmpty()) {
        EnableControl(true);
        Q_EMIT StateInfoChanged(Refusal);
        return;
    }
    // Example: with a budget of 10, the tenth tick times the attempt out.
    if (++FCounter < FTimeSeconds)
        return;
    FActions.SetTimeOut(true);
    FActions.DisConnect();
    EnableControl(true);
    FActions.Alert(QStringLiteral("登录超时，请重试！"));
}
