/*
 * Drives TAppSession against a live dev server, with RecordingView standing in for the main
 * window. Each view callback either appends a string to Calls or stores its arguments, so tests
 * can assert which requests came and in what order. SetUp starts the server, writes a config
 * pointing at its port, and builds paths and settings into TDeps with sounds routed into Sounds
 * instead of being played. LoginAs waits for ContactListArrived, which the view answers as the
 * real window does by passing the login context back to the session. OtherClient opens a second
 * connection to play the other party.
 */
#include "ui/main/logic/TAppSession.h"

#include "LoggedInClient.h"
#include "core/TMessageItem.h"
#include "core/TPathInfo.h"
#include "core/settings/TLocalSettings.h"
#include "history/TDataManage.h"
#include "music/TMusicPlay.h"
#include "net/TVekAppClient.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/main/logic/IMainView.h"
#include "ui/main/logic/TReconnectSupervisor.h"
#include "weibo/IMicroblogPort.h"

#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// Records what the session asks of its window; answers the switches a test sets.
struct RecordingView : IMainView
{
    // Set by SetUp after the session is built; ContactListArrived dereferences it.
    TAppSession* Session = nullptr;
    QStringList Calls;
    // OptionChecked is true only for captions listed here, which is how a test switches an option
    // such as the one-to-one sound on.
    QStringList CheckedOptions;
    QList<TMessageItem> TalkMessages;
    QList<bool> TalkFromMe;
    QString ForcedReason;

    // The widget factory is ignored, so no child window is ever built.
    void ShowChildForm(const QString& Caption, const std::function<QWidget*()>&) override
    {
        Calls << QStringLiteral("ShowChildForm ") + Caption;
    }
    void FlashMainWindow() override { Calls << QStringLiteral("FlashMainWindow"); }
    void ShowTalkForm(const QString& UserID) override
    {
        Calls << QStringLiteral("ShowTalkForm ") + UserID;
    }
    void RemoveTalkForm(QWidget*) override {}
    QWidget* ShowFileShareForm(const QString& UserID) override
    {
        Calls << QStringLiteral("ShowFileShareForm ") + UserID;
        return nullptr;
    }
    TScreenCapture* ScreenCapture() override { return nullptr; }
    void ShowCmdStr(const QString& CmdStr, const QString& From) override
    {
        Calls << QStringLiteral("ShowCmdStr %1 %2").arg(CmdStr, From);
    }
    void ShowRoomHistory(const QString&, int, const QString&, THistoryType) override {}
    void ShowTalkHistory(const QString& UserID) override
    {
        Calls << QStringLiteral("ShowTalkHistory ") + UserID;
    }
    void ShowRoomPage(TInfoPage, int, const QString&) override {}
    void ShowHintNotice(const QString& Title, const QString&) override
    {
        Calls << QStringLiteral("ShowHintNotice ") + Title;
    }
    void RoomMessageUnread(int RoomID, bool, bool) override
    {
        Calls << QStringLiteral("RoomMessageUnread %1").arg(RoomID);
    }
    bool OptionChecked(const QString& Caption) const override
    {
        return CheckedOptions.contains(Caption);
    }
    bool LoginFormOpen() const override { return false; }

    void LoginReplied(int ErrorId) override
    {
        Calls << QStringLiteral("LoginReplied %1").arg(ErrorId);
    }
    // The record is appended last, so a wait on "ContactListArrived" ends only after the login
    // context is set and history is prepared.
    void ContactListArrived(const QString&) override
    {
        // What the window does with a new list, as far as the session needs it.
        Session->SetLogin(TLoginContext::From(Session->Client().MeInfo(), QString()));
        Session->PrepareUserHistory();
        Calls << QStringLiteral("ContactListArrived");
    }
    void ContactMoved(const QString&, const TContactMove&) override {}
    void PresenceChanged(const QString&) override {}
    void ShowPresenceNotice(const QString& Title, const QString&) override
    {
        Calls << QStringLiteral("ShowPresenceNotice ") + Title;
    }
    void LinkLost() override { Calls << QStringLiteral("LinkLost"); }
    // Keeps only the last reason; an empty string means none has arrived yet.
    void ForcedOffline(const QString& Reason) override { ForcedReason = Reason; }
    void NoticeReceived(int, int NoticeType, const QString&) override
    {
        Calls << QStringLiteral("NoticeReceived %1").arg(NoticeType);
    }
    void AccountChanged() override {}
    void TalkMessageArrived(const TMessageItem& Item, bool FromMe) override
    {
        TalkMessages << Item;
        TalkFromMe << FromMe;
    }
    void TalkPictureStored(const QString&, const QString&) override {}
    void PhoneMessageResult(const TPhoneMesItem&) override {}
    void PhoneReplyArrived(const TPhoneMesItem&) override {}
    void RoomCreated(std::unique_ptr<TRoomItem>, const QString&) override {}
};

class AppSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Aborts SetUp with the server's own error text when it fails to start.
        ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
        // The session's config points the client at the dev server's port on loopback.
        Dir.write(QStringLiteral("data/TVOption.ini"),
                  "[Server]\nHost=127.0.0.1\nPort=" + QByteArray::number(Server.Port()) + "\n");
        Paths = std::make_unique<TPathInfo>(QStringLiteral(QUILLON_TEST_BIN_DIR),
                                            Dir.file(QStringLiteral("data")));
        Options = TOptionsSettings::Load(Paths->ConfigFile());
        Local = std::make_unique<TLocalSettings>(Paths->LocalConfigFile());
        TAppSession::TDeps Deps;
        Deps.Paths = Paths.get();
        Deps.Options = &Options;
        Deps.Local = Local.get();
        // Sounds are recorded rather than played, so tests can count them.
        Deps.PlaySound = [this](const QString& File) { Sounds << File; };
        // The session keeps the view it is given; View is declared before Session and so outlives
        // it.
        Session = std::make_unique<TAppSession>(std::move(Deps), View);
        View.Session = Session.get();
    }

    bool LoginAs(const QString& User)
    {
        // Credentials go into the client's MeInfo before Login is called.
        Session->Client().MeInfo().UserId = User;
        Session->Client().MeInfo().UserPwd = QStringLiteral("demo123");
        Session->Client().Login();
        // True only once the contact list has reached the view; a login reply alone is not enough.
        return QTest::qWaitFor(
            [this] { return View.Calls.contains(QStringLiteral("ContactListArrived")); }, WaitMs);
    }

    std::unique_ptr<TVekAppClient> OtherClient(const QString& User)
    {
        // A separate, already logged-in client built from the same config file.
        return LoggedInClient(Paths->ConfigFile(), User, WaitMs);
    }

    DevServerProcess Server;
    TempDir Dir;
    std::unique_ptr<TPathInfo> Paths;
    TOptionsSettings Options;
    std::unique_ptr<TLocalSettings> Local;
    RecordingView View;
    QStringList Sounds;
    // Declared last, so it is destroyed first, while View, Sounds, Paths, Local and Options, which
    // it uses, still exist.
    std::unique_ptr<TAppSession> Session;
};

TEST_F(AppSessionTest, LoginRepliesAndTheContactListReachTheViewInOrder)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    // The login reply with error 0 must be the very first call the view records.
    EXPECT_EQ(View.Calls.indexOf(QStringLiteral("LoginReplied 0")), 0)
        << View.Calls.join(u'|').toStdString();
    // The host interfaces answer from the session's own state once the login is known.
    IRoomHost& Room = *Session;
    EXPECT_EQ(Room.ModuleList(), Session->Login().ModuleList);
    EXPECT_NE(Room.DataManage(), nullptr);
}

TEST_F(AppSessionTest, TalkMessageIsShownThenStoredAndRingsOnlyWhenSwitchedOn)
{
    // The option caption the session asks the view about before playing the message sound.
    View.CheckedOptions << QStringLiteral("开启一对一交流声音提示");
    auto Customer = OtherClient(QStringLiteral("kehu01"));
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    TMessageItem Item;
    Item.ToUser = QStringLiteral("guwen01");
    Item.TouserType = 4;
    Item.Content = QStringLiteral("你好");
    Customer->SendIMMessage(Item);
    // The message comes from the other client through the server, so its arrival is awaited.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !View.TalkMessages.isEmpty(); }, WaitMs));
    EXPECT_EQ(View.TalkMessages[0].FromUser, QStringLiteral("kehu01"));
    EXPECT_TRUE(View.TalkMessages[0].Content.contains(QStringLiteral("你好")));
    EXPECT_FALSE(View.TalkFromMe[0]);
    // Exactly one sound is played, and it is the IM message file, because the option is on.
    EXPECT_EQ(Sounds, QStringList{Paths->IMMessageSoundFile()});

    // Messages are saved asynchronously, so the query waits for pending saves first.
    ASSERT_TRUE(Session->DataManage()->WaitForSaves());
    QSqlQuery Query(Session->DataManage()->GetAdoCon());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT FromUser FROM T_ImMessages")));
    ASSERT_TRUE(Query.next());
    EXPECT_EQ(Query.value(0).toString(), QStringLiteral("kehu01"));
    // There is exactly one stored row, so the message was saved once.
    EXPECT_FALSE(Query.next());

    // With no captions listed, OptionChecked returns false for the sound option.
    View.CheckedOptions.clear();
    Customer->SendIMMessage(Item);
    ASSERT_TRUE(QTest::qWaitFor([this] { return View.TalkMessages.size() == 2; }, WaitMs));
    // The second message is shown but adds no sound.
    EXPECT_EQ(Sounds.size(), 1) << "no sound with the switch off";
}

TEST_F(AppSessionTest, ForcedOfflineTellsTheViewWhy)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu02")));
    // The server pushes the forced-offline notice with this reason text.
    ASSERT_TRUE(
        Server.Command(QStringLiteral("force kehu02 重复登录")).startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !View.ForcedReason.isEmpty(); }, WaitMs));
    EXPECT_EQ(View.ForcedReason, QStringLiteral("重复登录"));
}

TEST_F(AppSessionTest, LostLinkTellsTheViewAndStartsTheRetries)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    // Marks the login as complete on the supervisor, as the window does, before the link is
    // dropped.
    Session->Supervisor().LoginCompleted();
    ASSERT_TRUE(Server.Command(QStringLiteral("drop kefu01")).startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return View.Calls.contains(QStringLiteral("LinkLost")); },
                                WaitMs));
    // Losing the link also shows the reconnect panel.
    EXPECT_TRUE(Session->Supervisor().PanelVisible());
}

// What the room and talk windows ask of their host goes to the view only when it needs a window.
TEST_F(AppSessionTest, HostRequestsThatNeedAWindowGoToTheView)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    IRoomHost& Room = *Session;
    ITalkHost& Talk = *Session;
    // Drops the calls recorded during login, so the comparison below sees only the host requests.
    View.Calls.clear();
    Room.ShowTalkForm(QStringLiteral("kehu01"));
    Room.ShowCmdStr(QStringLiteral("a=1"), QStringLiteral("房间"));
    Talk.ShowTalkHistory(QStringLiteral("kehu01"));
    Talk.ShowFileShareForm(QStringLiteral("kehu01"));
    TMessageItem Mine;
    Mine.RoomID = 7;
    // Upper-case "GUWEN01" still counts as the logged-in user, so this message raises no unread
    // mark.
    Mine.FromUser = QStringLiteral("GUWEN01");
    Room.RoomMessageShown(Mine, false);
    TMessageItem Theirs = Mine;
    Theirs.FromUser = QStringLiteral("kehu01");
    Room.RoomMessageShown(Theirs, false);
    // Only the other user's room message reaches the view, as RoomMessageUnread 7.
    EXPECT_EQ(View.Calls, (QStringList{QStringLiteral("ShowTalkForm kehu01"),
                                       QStringLiteral("ShowCmdStr a=1 房间"),
                                       QStringLiteral("ShowTalkHistory kehu01"),
                                       QStringLiteral("ShowFileShareForm kehu01"),
                                       QStringLiteral("RoomMessageUnread 7")}));
}

} // namespace
