#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// Watches the link after login: a lost link shows the wait panel and retries the login on a
// timer, three times, then waits for the user's "重新连接". The main window mirrors the state
// (status text, panel, hint, button) whenever Changed is emitted.
class TReconnectSupervisor : public QObject
{
    Q_OBJECT

public:
    struct TActions
    {
        std::function<void()> Login;
        std::function<void()> DisConnect;
        std::function<bool()> LoginFormExists;
    };

    // RetryMs: the pause before each automatic attempt.
    TReconnectSupervisor(TActions Actions, int RetryMs, QObject* Parent = nullptr);

    // OnDisConnect, or a heartbeat reporting the link lost.
    void ConnectionLost();
    void HeartbeatOk();
    // The contact list of a successful login arrived.
    void LoginCompleted();
    // "重新连接" and the menu's "重新登录".
    void ManualReconnect();

    int TryConnectTimes() const { return FTryConnectTimes; }
    bool Connected() const { return FConnected; }
    QString StatusText() const;
    bool PanelVisible() const { return FPanelVisible; }
    bool ButtonVisible() const { return FButtonVisible; }
    bool Retrying() const { return FTimer.isActive(); }
    QString HintText() const { return FHintText; }

    static const QString InitialHint;

Q_SIGNALS:
    void Changed();

private:
    void OnTick();

    TActions FActions;
    int FRetryMs;
    QTimer FTimer;
    int FTryConnectTimes = 99; // no login yet
    bool FConnected = false;
    bool FPanelVisible = false;
    bool FButtonVisible = false;
    QString FHintText = InitialHint;
};
