/*
 * Sets up the main-window tests and cleans up after them. SetUp shortens the program-wide timer
 * intervals and TearDown puts them back. StartServer may first write a changed copy of the
 * devserver's sample data, then starts the server and writes the client's ini with the server's
 * port. CreateMain connects the main window to callbacks that record what they are asked to do.
 * LoginAs logs in through the login form, and OtherClient logs in a second user. StartServer must
 * run before CreateMain, LoginAs or OtherClient, since all three use Paths, which only StartServer
 * sets.
 */
#include "MainWindowFixture.h"
#include "core/TIniFile.h"

#include "LoggedInClient.h"
#include "net/TVekAppClient.h"
#include "ui/rooms/TfrmChatMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace quillon::test {

void MainWindowFixture::SetUp()
{
    // TimerIntervals() gives an assignable object shared by the whole program, so it is saved
    // whole before any change and copied back in TearDown. Without that, one test's short
    // intervals would reach the next test.
    FSavedIntervals = TimerIntervals();
    // Short intervals make the login tick and the reconnect attempt happen inside the tests'
    // waits.
    TimerIntervals().LoginTick = 20;
    TimerIntervals().TryConnect = 300;
}

void MainWindowFixture::TearDown()
{
    // The main window goes first and the server last. Deleting through a QPointer is harmless when
    // the window is already gone, because the pointer has then become null.
    Main.reset();
    for (const QPointer<QWidget>& Window : NoticeWindows)
        delete Window;
    Server.reset();
    TimerIntervals() = FSavedIntervals;
}

bool MainWindowFixture::StartServer(const QStringList& Args)
{
    QStringList All = Args;
    // The sample data is only copied when there is something to change. Otherwise no --data
    // argument is added and the server uses its own data.
    if (!ExtraAccounts.isEmpty() || !Settings.isEmpty()) {
        QFile Sample(QStringLiteral(QUILLON_TEST_SOURCE_DIR "/devserver/sample-data.json"));
        if (!Sample.open(QIODevice::ReadOnly))
            return false;
        QByteArray Data = Sample.readAll();
        if (!ExtraAccounts.isEmpty()) {
            // ExtraAccounts is inserted as raw text just after the first '[' that follows the
            // accounts key, with a comma added. So it must be one or more complete JSON objects
            // separated by commas, and they come before the existing accounts.
            const qsizetype Accounts = Data.indexOf("\"accounts\"");
            Data.insert(Data.indexOf('[', Accounts) + 1, ExtraAccounts + ",");
        }
        if (!Settings.isEmpty()) {
            // The settings are merged after the text insertion, so the added accounts survive the
            // re-parse. Keys in Settings replace the ones already there, and all other keys are
            // kept.
            QJsonObject Root = QJsonDocument::fromJson(Data).object();
            QJsonObject Merged = Root.value(QStringLiteral("settings")).toObject();
            for (auto It = Settings.begin(); It != Settings.end(); ++It)
                Merged.insert(It.key(), It.value());
            Root.insert(QStringLiteral("settings"), Merged);
            Data = QJsonDocument(Root).toJson();
        }
        Dir.write(QStringLiteral("sample.json"), Data);
        All << QStringLiteral("--data") << Dir.file(QStringLiteral("sample.json"));
    }
    Server = std::make_unique<DevServerProcess>(All);
    if (!Server->Start()) {
        ADD_FAILURE() << Server->Error().toStdString();
        return false;
    }
    // Points the client at the server on loopback. The updater command names a path in the temp
    // folder that this code never creates.
    const QByteArray Ini =
        "[Server]\nHost=127.0.0.1\nPort=" + QByteArray::number(Server->Port()) +
        "\n[Updater]\nCommand=" + Dir.file(QStringLiteral("no-updater")).toUtf8() +
        "\n[Service]\nPublicWebAddress=http://www.talvero.test\n"
        "DownloadAddress=http://www.talvero.test/download\n";
    Dir.write(QStringLiteral("data/TVOption.ini"), Ini);
    Paths = std::make_unique<TPathInfo>(QStringLiteral(QUILLON_TEST_BIN_DIR),
                                        Dir.file(QStringLiteral("data")));
    return true;
}

TfrmMain& MainWindowFixture::CreateMain()
{
    // Options and local settings are read anew each time a window is made, so changes a test
    // writes to the files before CreateMain take effect.
    Options = TOptionsSettings::Load(Paths->ConfigFile());
    Local = std::make_unique<TLocalSettings>(Paths->LocalConfigFile());
    TfrmMain::TDeps Deps;
    Deps.Paths = Paths.get();
    Deps.Secrets = &Secrets;
    Deps.Options = &Options;
    Deps.Local = Local.get();
    Deps.Boxes = &Boxes;
    // Every reminder is recorded. The return value is null unless LastingNotices is set, in which
    // case it is a bare widget kept in NoticeWindows until TearDown.
    Deps.ShowHintNotice = [this](const QString& Title, const QString& Html,
                                 int CloseAfterMs) -> QWidget* {
        // The greeting comes with every login; kept apart so tests count what they cause.
        const bool Greeting = Title == QStringLiteral("温馨问候");
        (Greeting ? Greetings : Notices).append({Title, Html, CloseAfterMs});
        if (!LastingNotices || Greeting)
            return nullptr;
        NoticeWindows << new QWidget;
        return NoticeWindows.last();
    };
    // Returns the member's value at the moment of the call, so a test moves time for the window
    // just by changing Clock.
    Deps.Clock = [this] { return Clock; };
    Deps.PlaySound = [this](const QString& File) { Sounds.append(File); };
    Deps.DesktopNotify = [this](const QString& Title, const QString& Text) {
        DesktopNotices.append(Title + QStringLiteral(": ") + Text);
    };
    Deps.ExitProcess = [this] { ++Exits; };
    Deps.OpenUrl = [this](const QUrl& Url) {
        OpenedUrls.append(Url);
        return true;
    };
    // After this move MicroblogPort is empty, so a second window gets no service unless the test
    // sets one again.
    Deps.MicroblogPort = std::move(MicroblogPort);
    Main = std::make_unique<TfrmMain>(std::move(Deps));
    return *Main;
}

TfrmLogin* MainWindowFixture::TypeLogin(const QString& User, const QString& Pwd)
{
    // Reuses the login form if one is open; otherwise opens it.
    TfrmLogin* Form = Main->LoginForm() ? Main->LoginForm() : Main->OpenLoginForm();
    Form->edUserName()->setText(User);
    Form->edPassword()->setText(Pwd);
    Form->BtnLogin()->click();
    return Form;
}

bool MainWindowFixture::LoginAs(const QString& User, const QString& Pwd)
{
    // Creates the window on first use. The result is false when LoggedIn does not turn true within
    // WaitMs.
    if (!Main)
        CreateMain();
    TypeLogin(User, Pwd);
    return QTest::qWaitFor([this] { return Main->LoggedIn(); }, WaitMs);
}

std::unique_ptr<TVekAppClient> MainWindowFixture::OtherClient(const QString& User)
{
    return LoggedInClient(Paths->ConfigFile(), User, WaitMs);
}

TfrmChat* MainWindowFixture::EnterRoom(int RoomID)
{
    TfrmChatMain* Hall = Main ? Main->RoomHall() : nullptr;
    // The list fills in asynchronously, so the row is looked for again on each call instead of
    // once.
    const auto Row = [Hall, RoomID] {
        for (int I = 0; I < Hall->ListViewChatList()->topLevelItemCount(); ++I)
            if (Hall->RoomRecord(I)->RoomID == RoomID)
                return I;
        return -1;
    };
    if (!Hall || !QTest::qWaitFor([&] { return Row() >= 0; }, WaitMs)) {
        ADD_FAILURE() << "room " << RoomID << " is not listed";
        return nullptr;
    }
    // qWaitFor keeps no result, so the row is looked up once more. The wait above has just shown
    // that it is there.
    Hall->EnterRoomRow(Row());
    TfrmChat* Form = Hall->FindRoomForm(RoomID);
    // A form that exists is not enough: the test waits until its controls are enabled.
    if (!Form || !QTest::qWaitFor([Form] { return Form->ControlsEnabled(); }, WaitMs)) {
        ADD_FAILURE() << "room " << RoomID << " was not entered";
        return nullptr;
    }
    return Form;
}

void MainWindowFixture::SaveScreenshot(QWidget& Widget, const QString& Name) const
{
    const QString Folder = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/");
    // QImage::save does not create folders, so the folder is made first.
    QDir().mkpath(Folder);
    Widget.grab().save(Folder + Name + QStringLiteral(".png"));
}

} // namespace quillon::test
