#pragma once

#include "FakeSecretStore.h"
#include "core/TPathInfo.h"
#include "core/settings/TLocalSettings.h"
#include "core/settings/TOptionsSettings.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/common/TTimerIntervals.h"
#include "ui/main/TfrmLogin.h"
#include "ui/main/TfrmMain.h"
#include "ui/rooms/TfrmChat.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace quillon::test {

// A main window talking to a loopback devserver from a throw-away data folder, with message
// boxes, pop-up reminders and the end of the process recorded instead of shown or done.
class MainWindowFixture : public ::testing::Test
{
protected:
    struct Notice
    {
        QString Title;
        QString Html;
        int CloseAfterMs = 0;
    };

    void SetUp() override;
    void TearDown() override;

    // Extra accounts for the server's sample data (JSON objects), before Start.
    QByteArray ExtraAccounts;
    // Login reply settings ("ftphost", "imagewebroot" ...) replacing the sample data's, before
    // Start.
    QJsonObject Settings;
    // The microblog service the next main window uses, before CreateMain.
    std::unique_ptr<IMicroblogPort> MicroblogPort;
    bool StartServer(const QStringList& Args = {});
    TfrmMain& CreateMain();
    TfrmLogin* TypeLogin(const QString& User, const QString& Pwd);
    bool LoginAs(const QString& User, const QString& Pwd = QStringLiteral("demo123"));
    // A second client logged in as User, for presence and "already logged in" cases.
    std::unique_ptr<TVekAppClient> OtherClient(const QString& User);
    // Enters the room from the hall's list and waits until the server let the user in; null
    // when the list or the entry did not come.
    [[nodiscard]] TfrmChat* EnterRoom(int RoomID);
    void SaveScreenshot(QWidget& Widget, const QString& Name) const;

    TempDir Dir;
    std::unique_ptr<DevServerProcess> Server;
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
    FakeSecretStore Secrets;
    std::unique_ptr<TPathInfo> Paths;
    // Read as the main window is made, as the program reads them as it starts.
    TOptionsSettings Options;
    std::unique_ptr<TLocalSettings> Local;
    QList<Notice> Notices;
    // With this set, every reminder but the greeting is a window that stays until a test
    // deletes it.
    bool LastingNotices = false;
    QList<QPointer<QWidget>> NoticeWindows;
    QList<Notice> Greetings;
    QStringList Sounds;
    QStringList DesktopNotices; // "title: text"
    QList<QUrl> OpenedUrls;     // what the desktop was asked to open
    // The timed tips' clock; midday, when no tip is due, unless a test moves it.
    QDateTime Clock{QDate(2026, 3, 2), QTime(12, 0)};
    int Exits = 0;
    std::unique_ptr<TfrmMain> Main;

private:
    TTimerIntervals FSavedIntervals;
};

} // namespace quillon::test
