#pragma once

#include "backoffice/TBackOfficeDatabase.h"
#include "backoffice/TBackOfficeViewer.h"
#include "backoffice/TBackOfficeWorker.h"
#include "core/WhileAlive.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The staff's one connection and who is using it, shared by every back-office window for the
// whole run. It is closed at start and opened by the first window that needs it.
class TBackOfficeSession
{
public:
    using TPasswordReply = std::function<void(const QString& Password)>;
    // Asked for the password each time the connection opens, so it is never kept here; it
    // answers through Reply, now or later. After the server refused the one given, it is asked
    // again with AfterRefusal set: a source that remembers passwords forgets that one and asks
    // the user; an empty answer then gives up.
    using TPasswordSource =
        std::function<void(const TBackOfficeSettings&, bool AfterRefusal, TPasswordReply Reply)>;
    // Fills in what the options file does not hold (the secrets), once, before the first open.
    using TCompleteSettings =
        std::function<void(TBackOfficeSettings, std::function<void(TBackOfficeSettings)> Done)>;
    using TConnected = std::function<void(bool Connected)>;

    TBackOfficeSession(TBackOfficeSettings Settings, TPasswordSource Password,
                       TBackOfficeViewer Viewer, TCompleteSettings Complete = {});
    ~TBackOfficeSession();
    TBackOfficeSession(const TBackOfficeSession&) = delete;
    TBackOfficeSession& operator=(const TBackOfficeSession&) = delete;

    // Done(true) within the call when open. Otherwise the connection opens while the caller's
    // events go on: the server is first reached from a pool thread, so a server that does not
    // answer holds up no window, and then the connection the windows use is opened on this
    // thread. Done runs after, only while the session lives: false when it did not open, after
    // the user was warned ("请检查网络是否连接正常！", or, when the server keeps refusing the
    // password, that it was wrong); the reason goes to the debug output, never to a file.
    // Calls made while it is opening wait for the same opening.
    void EnsureConnected(QWidget* Parent, TConnected Done);
    bool IsConnecting() const { return !FWaiting.empty(); }
    // The calls waiting for the opening are dropped; the opening itself goes on.
    void DropWaiting() { FWaiting.clear(); }
    void Disconnect();

    // The thread the windows hand slow statements to; only while connected.
    TBackOfficeWorker& Worker();

    TBackOfficeDatabase& Database() { return FDatabase; }
    const TBackOfficeViewer& Viewer() const { return FViewer; }
    const TBackOfficeSettings& Settings() const { return FSettings; }
    // How many times the connection was opened (tests: an open one is not reopened).
    int Connects() const { return FConnects; }

private:
    void AskPassword(bool AfterRefusal, int Attempt);
    void TryOpen(const QString& Password, int Attempt);
    void Finish(bool Connected, const QString& Error);
    // Continuations that run only while the session lives.
    template <class TFn> auto WhileAlive(TFn Fn) { return ::WhileAlive(&FLife, std::move(Fn)); }

    // The context of everything delivered to the session later.
    QObject FLife;
    TBackOfficeSettings FSettings;
    TPasswordSource FPassword;
    TBackOfficeViewer FViewer;
    TCompleteSettings FComplete;
    TBackOfficeDatabase FDatabase;
    // Declared after the connection it clones, so it stops before that one closes.
    std::unique_ptr<TBackOfficeWorker> FWorker;
    std::vector<TConnected> FWaiting;
    QPointer<QWidget> FParent;
    QString FLastRefusal; // the server's words, for the warning when the user gives up
    int FConnects = 0;
};
