/*
 * Holds a requested login back while the secret store's answer is pending. FLogin runs once,
 * either when Answered arrives or when the single-shot timer fires. Asked sets FPending, and
 * either end of the wait clears it, so Hold refuses once the answer has come.
 */
#include "ui/main/logic/TKeptPasswordWait.h"

TKeptPasswordWait::TKeptPasswordWait(int WaitMs, std::function<void()> Login, QObject* Parent)
    : QObject(Parent), FLogin(std::move(Login))
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(WaitMs);
    // A late answer still fills an empty box; the login goes on without it.
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FPending = false;
        FLogin();
    });
}

bool TKeptPasswordWait::MayFill(bool BoxEmpty, bool RememberedUser) const
{
    return !FTyped && BoxEmpty && RememberedUser;
}

void TKeptPasswordWait::Answered()
{
    FPending = false;
    Release();
}

// Returns true only when a held login was stopped. That login is dropped rather than run, so the
// caller has to start it again.
bool TKeptPasswordWait::Typed()
{
    FTyped = true;
    if (!FTimer.isActive())
        return false;
    FTimer.stop();
    return true;
}

bool TKeptPasswordWait::Hold(bool BoxEmpty, bool RememberedUser)
{
    if (FTimer.isActive())
        return true;
    if (!FPending || !MayFill(BoxEmpty, RememberedUser))
        return false;
    FTimer.start();
    return true;
}

void TKeptPasswordWait::Release()
{
    if (!FTimer.isActive())
        return;
    FTimer.stop();
    FLogin();
}
