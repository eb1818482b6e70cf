#pragma once

#include "backoffice/TBackOfficeDatabase.h"
#include "backoffice/TBackOfficeViewer.h"
#include "backoffice/TBackOfficeWorker.h"

#include <functional>
#include <memory>

class QWidget;

// The staff's one connection and who is using it, shared by every back-office window for the
// whole run. It is closed at start and opened by the first window that needs it.
class TBackOfficeSession
{
public:
    // Asked for the password each time the connection opens, so it is never kept here. After
    // the server refused the one given, it is asked again with AfterRefusal set: a source that
    // remembers passwords forgets that one and asks the user; an empty answer gives up.
    using TPasswordSource = std::function<QString(const TBackOfficeSettings&, bool AfterRefusal)>;

    TBackOfficeSession(TBackOfficeSettings Settings, TPasswordSource Password,
                       TBackOfficeViewer Viewer);

    // True at once when open; otherwise opens it, or warns and returns false: "请检查网络是否
    // 连接正常！", or, when the server keeps refusing the password, that it was wrong. The
    // reason goes to the debug output, never to a file.
    bool EnsureConnected(QWidget* Parent);
    void Disconnect();

    // The thread the windows hand slow statements to; only while connected.
    TBackOfficeWorker& Worker();

    TBackOfficeDatabase& Database() { return FDatabase; }
    const TBackOfficeViewer& Viewer() const { return FViewer; }
    const TBackOfficeSettings& Settings() const { return FSettings; }
    // How many times the connection was opened (tests: an open one is not reopened).
    int Connects() const { return FConnects; }

private:
    TBackOfficeSettings FSettings;
    TPasswordSource FPassword;
    TBackOfficeViewer FViewer;
    TBackOfficeDatabase FDatabase;
    // Declared after the connection it clones, so it stops before that one closes.
    std::unique_ptr<TBackOfficeWorker> FWorker;
    int FConnects = 0;
};
