#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// The login form's behaviour without its widgets: input checks, the attempt limit, the
// time-out budget (10 s until the server accepts the credentials, then 60 s for the contact
// list) and the texts of every reply. The form shows what the signals tell it.
class TLoginController : public QObject
{
    Q_OBJECT

public:
    struct TActions
    {
        std::function<void(const QString& User, const QString& Pwd)> Login;
        std::function<void()> DisConnect;
        std::function<void(bool)> SetTimeOut;
        std::function<void()> StartUpdater;   // the updater with "Forceupdate"
        std::function<QString()> LinkRefusal; // why the link was refused; empty when it was not
        // Tells the user something that needs no answer: a hint (blank input) or an alert (a
        // refused login, the attempt limit, the time-out). Both are captioned "提示".
        std::function<void(const QString& Text)> Hint;
        std::function<void(const QString& Text)> Alert;
    };

    enum class TInputError
    {
        None,
        EmptyUser,
        EmptyPassword
    };

    // TickMs is the time-out clock's second, shorter in tests.
    TLoginController(TActions Actions, int TickMs, QObject* Parent = nullptr);

    // The service's public web address, named in the "client too old" message.
    void SetPublicWebAddress(const QString& Address) { FPublicWebAddress = Address; }

    // BtnLogin: checks the input and starts the attempt.
    TInputError TryLogin(const QString& User, const QString& Pwd);
    void HandleLoginReply(int ErrorId);
    void HandleContactList();
    void Cancel();

    void EnableControl(bool ABool);
    void ResetTimeOutTime(int ATimeSeconds);

    bool IsLogin() const { return FIsLogin; }
    void SetIsLogin(bool Value);
    int TryTimes() const { return FTryTimes; }
    void SetTryTimes(int Value);
    int TimeSeconds() const { return FTimeSeconds; }
    bool TimerRunning() const { return FTmrTimeOut.isActive(); }

Q_SIGNALS:
    void StateInfoChanged(const QString& StateInfo);
    void ControlsEnabledChanged(bool Enabled);
    // errorid 0: the form writes its settings.
    void SaveConfigRequested();
    void LoginCompleted();
    // The attempt limit or a cancel: the process ends.
    void Abandoned();

private:
    void OnTick();

    TActions FActions;
    int FTickMs;
    QString FPublicWebAddress;
    QTimer FTmrTimeOut;
    int FTryTimes = 0;
    bool FIsLogin = false;
    int FTimeSeconds = 10;
    int FCounter = 0;
};
