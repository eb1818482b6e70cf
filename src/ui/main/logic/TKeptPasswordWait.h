#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// The remembered password comes from the secret store a moment after the login form opens. A
// login asked for in that moment, for the remembered account and with the password box still
// empty, waits for the answer, for a while, instead of being refused; a password the user
// types meanwhile wins over the answer and ends the wait.
class TKeptPasswordWait : public QObject
{
public:
    // Login runs a login held back here, once the answer came or the wait ran out.
    TKeptPasswordWait(int WaitMs, std::function<void()> Login, QObject* Parent = nullptr);

    // The store was asked.
    void Asked() { FPending = true; }
    // Whether the store's answer may fill the box: nothing was typed and the box still holds
    // the remembered account's empty password.
    bool MayFill(bool BoxEmpty, bool RememberedUser) const;
    // The store answered and the form took what it could; a held login goes on now.
    void Answered();
    // The user typed a password; returns whether a held login stopped waiting for the store.
    bool Typed();
    // A login was asked for: true when it is held (or already held) for the store's answer.
    bool Hold(bool BoxEmpty, bool RememberedUser);
    bool Holding() const { return FTimer.isActive(); }

private:
    void Release();

    std::function<void()> FLogin;
    QTimer FTimer;
    bool FPending = false;
    bool FTyped = false;
};
