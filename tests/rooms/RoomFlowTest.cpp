// Two users chat in one room through the loopback message server, with a picture that goes up
// by FTP and comes back over HTTP.
#include "RoomMember.h"
#include "core/TPathInfo.h"
#include "format/InlineTokens.h"
#include "history/TDataManage.h"
#include "music/RoomMusic.h"
#include "music/TMusicPlay.h"
#include "music/view/TfrmMusic.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/ImageSourcePolicy.h"
#include "platform/htmlview/RichHtmlView.h"
#include "support/DevServerProcess.h"
#include "support/FakeMusicBackend.h"
#include "support/LocalFtpServer.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace quillon::test;

namespace {

// Room ID that both tests enter; the history counts, the shown-message check and the music rooms
// all use it.
constexpr int ChatRoom = 1;

// One logged-in user with a room hall, a history store and a recorded sound output.
struct RoomUser : RoomMember
{
    // Hands the FTP server's host, port, user name and password to RoomMember, so pictures this
    // user sends are uploaded into the test's www tree.
    RoomUser(const QString& OptionsFile, const LocalFtpServer& Ftp)
        : RoomMember(OptionsFile, {Ftp.host(), Ftp.port(), Ftp.userName(), Ftp.password()})
    {}
    ~RoomUser()
    {
        // The hall stops the music as it goes, so it must go while the player is still here.
        Hall.reset();
        // Runs after the hall is gone. The client's state provider captures this and reads Music,
        // and Music is destroyed only after this body returns, so the provider and the host
        // pointer are cleared first.
        Host.Music = nullptr;
        Client.SetMusicStateProvider({});
    }

    // Wraps RoomMember::Login and returns its result. The setup callback swaps the hall's sound
    // player for one that only appends each file name to Sounds, so tests can count sounds without
    // playing audio.
    bool Login(const QString& UserID)
    {
        return RoomMember::Login(UserID, [this](TfrmChatMain& NewHall) {
            NewHall.SetSoundPlayer([this](const QString& File) { Sounds.append(File); });
        });
    }

    // Counts the public messages stored for ChatRoom in this user's own history store.
    int StoredRoomMessages() { return Stored(HT_PubMes, ChatRoom); }

    std::vector<THistoryRow> StoredRows()
    {
        // Opens the public-message view of ChatRoom and loads its first page. The tests read only
        // the front row.
        return Store.LoadPage(Store.OpenView(RoomView(HT_PubMes, ChatRoom)), 1);
    }

    // Gives the user a room music player whose backend only records.
    FakeMusicBackend& WithMusic()
    {
        // The backend is owned by TMusicPlay after the move. The reference taken just before the
        // move stays valid while Music lives. A second call replaces Music and destroys the
        // earlier backend along with any reference to it.
        auto backend = std::make_unique<FakeMusicBackend>();
        FakeMusicBackend& recorded = *backend;
        Music = std::make_unique<TMusicPlay>(std::move(backend));
        Host.Music = Music.get();
        // The lambda reads Music each time it is called, so it always reports the player that is
        // current at that moment.
        Client.SetMusicStateProvider([this] { return MusicStateOf(Music.get()); });
        return recorded;
    }

    std::unique_ptr<TMusicPlay> Music;
    QStringList Sounds;
};

// Returns the hex MD5 of the file's bytes. The test builds the uploaded picture's expected name
// from it as md5 + ".png".
QString Md5Of(const QString& Path)
{
    QFile file(Path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
}

class RoomFlowTest : public RoomServerTest
{
protected:
    void SetUp() override
    {
        RoomServerTest::SetUp();
        // www/images is made before either server starts, because the FTP upload writes into it
        // and the HTTP server serves the picture from it.
        QDir().mkpath(Dir.file(QStringLiteral("www/images")));
    }
};

} // namespace

TEST_F(RoomFlowTest, MessageWithFaceAndPictureReachesBothMembersAndIsKeptOnce)
{
    LocalFtpServer ftp(Dir.file(QStringLiteral("www")));
    LocalHttpServer http(Dir.file(QStringLiteral("www")));
    // Prefix for the web addresses that the stored picture is expected to have in the HTML and in
    // history.
    const QString webRoot = http.baseUrl() + QStringLiteral("images/");

    RoomUser expert(Options, ftp);
    RoomUser customer(Options, ftp);
    ASSERT_TRUE(expert.Login(QStringLiteral("zhuanjia01")));
    ASSERT_TRUE(customer.Login(QStringLiteral("kehu01")));
    // The clients and the fixture get the same root, so the addresses they rewrite can be compared
    // as plain strings.
    for (RoomUser* user : {&expert, &customer})
        user->Client.SetImageWebRoot(webRoot);
    SetImageWebRoot(webRoot);

    TfrmChat* teacherRoom = expert.Enter(ChatRoom);
    ASSERT_NE(teacherRoom, nullptr);
    TfrmChat* studentRoom = customer.Enter(ChatRoom);
    ASSERT_NE(studentRoom, nullptr);
    // The demo room has a course running, and the plug-in is not installed here.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Boxes.Contains(QStringLiteral("调用语音屏幕教学插件失败！")); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return teacherRoom->FindNickName(QStringLiteral("kehu01")) != "kehu01"; }, WaitMs))
        << "the customer joins the expert's member list";
    // Snapshot taken after entry, so the later checks measure only what the new message adds.
    const int replayed = customer.StoredRoomMessages();
    // Counts the messages the host was shown that are not flagged as history, which is the number
    // the unread count sees.
    const auto live = [](const RoomTestHost& Host) {
        int count = 0;
        for (const RoomTestHost::TShownMessage& shown : Host.ShownMessages)
            count += shown.IsHistory ? 0 : 1;
        return count;
    };
    EXPECT_EQ(live(customer.Host), 0) << "the replay on entering is history to the unread count";

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    const QString pictureFile = Dir.file(QStringLiteral("chart.png"));
    ASSERT_TRUE(picture.save(pictureFile));
    // Hashed from the saved file, not from the QImage, because the upload names the file after the
    // bytes on disk.
    const QString md5 = Md5Of(pictureFile);
    const QString stored = md5 + QStringLiteral(".png");

    auto* studentView = dynamic_cast<RichHtmlView*>(&studentRoom->WebPublic());
    ASSERT_NE(studentView, nullptr);
    // The spy is attached before sending, so a load that finishes early is still counted.
    QSignalSpy pictureShown(studentView, &RichHtmlView::RemoteImageLoaded);
    teacherRoom->MmoMesContent()->setPlainText(QStringLiteral("早上好，黄金走强[face:01.gif] "));
    // The cursor is moved to the end so the inserted picture follows the text and the trailing
    // space.
    teacherRoom->MmoMesContent()->moveCursor(QTextCursor::End);
    teacherRoom->InsertImage({md5, pictureFile});
    teacherRoom->SendMessage();
    // A successful send clears both the text and the pending image list.
    EXPECT_TRUE(teacherRoom->MmoMesContent()->toPlainText().isEmpty());
    EXPECT_EQ(teacherRoom->ImageCount(), 0);

    for (TfrmChat* room : {teacherRoom, studentRoom}) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return room->WebPublic().DocumentHtml().contains(QStringLiteral("黄金走强")); },
            WaitMs));
        const QString html = room->WebPublic().DocumentHtml();
        // The face token is replaced by its image file name, written here as "01.Gif". The
        // placeholder token of the still-uploading picture must not reach the HTML either.
        EXPECT_TRUE(html.contains(QStringLiteral("01.Gif"))) << "the face is expanded";
        EXPECT_FALSE(html.contains(QStringLiteral("[face:01.gif]")));
        EXPECT_FALSE(html.contains(MakeImageToken(md5)));
    }

    // The upload ends, the server tells the room, and both views fetch the real picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return expert.Host.StoredPictures == 1; }, WaitMs));
    // The file is named by content hash, so sending the same picture twice would write to the same
    // name.
    EXPECT_TRUE(QFile::exists(Dir.file(QStringLiteral("www/images/")) + stored));
    for (TfrmChat* room : {teacherRoom, studentRoom}) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return room->WebPublic().DocumentHtml().contains(webRoot + stored); }, WaitMs));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return http.requests().contains(QStringLiteral("GET /images/") + stored); },
            WaitMs));
    }

    // The signal may already have fired during the waits above, so a count already above zero
    // passes without waiting again.
    EXPECT_TRUE(pictureShown.count() > 0 || pictureShown.wait(WaitMs));

    // Each side keeps one row holding the web address of the picture.
    EXPECT_EQ(customer.StoredRoomMessages(), replayed + 1);
    const std::vector<THistoryRow> rows = customer.StoredRows();
    ASSERT_FALSE(rows.empty());
    // History keeps the rewritten web address, not the local path or the image token.
    EXPECT_TRUE(rows.front().Content.contains(webRoot + stored));
    EXPECT_TRUE(rows.front().Content.contains(QStringLiteral("黄金走强")));

    // Only the other user's message sounds, and only on the customer's side.
    EXPECT_TRUE(expert.Sounds.isEmpty());
    // Exactly one sound: the expert hears nothing for its own message, and the customer hears the
    // new message once.
    ASSERT_EQ(customer.Sounds.size(), 1);
    EXPECT_TRUE(customer.Sounds.front().endsWith(QStringLiteral("PubMes.wav")));

    // Screenshots go under the build directory, and the directory is created if it is missing.
    const QString shots = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(customer.Hall->grab().save(shots + QStringLiteral("/room-customer.png")));
    EXPECT_TRUE(expert.Hall->grab().save(shots + QStringLiteral("/room-expert.png")));

    // The host learns of the live message once, as shown in room 1.
    ASSERT_EQ(live(customer.Host), 1);
    EXPECT_EQ(customer.Host.ShownMessages.last().RoomID, ChatRoom);
    EXPECT_EQ(customer.Host.ShownMessages.last().FromUser, "zhuanjia01");

    // Leaving and entering again replays the room: shown again, but not stored or sounded.
    const int tabs = customer.Hall->PageControlChat()->count();
    // The room's tab is taken to be the last one. The close signal is emitted directly, as if the
    // user had clicked the close button.
    customer.Hall->PageControlChat()->tabCloseRequested(tabs - 1);
    EXPECT_EQ(customer.Hall->FindRoomForm(ChatRoom), nullptr);
    TfrmChat* again = customer.Enter(ChatRoom);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return again->WebPublic().DocumentHtml().contains(QStringLiteral("黄金走强")); },
        WaitMs));
    // The replay after re-entering adds no stored row, no sound and no live message, so all three
    // counts stay where they were.
    EXPECT_EQ(customer.StoredRoomMessages(), replayed + 1);
    EXPECT_EQ(customer.Sounds.size(), 1);
    EXPECT_EQ(live(customer.Host), 1);
}

// Runs the room's music dialog as the expert would: Act is given the open dialog.
void UseMusicDialog(TfrmChat& Room, const std::function<void(TfrmMusic&)>& Act)
{
    // Queued with zero delay, so it runs once the click has opened the dialog and events are
    // processed. Act gets every visible TfrmMusic, and any dialog still open afterwards is
    // rejected so the click can return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TfrmMusic*>(w); dialog && dialog->isVisible()) {
                Act(*dialog);
                if (dialog->isVisible())
                    dialog->reject();
            }
    });
    Room.MusicButton()->click();
}

TEST_F(RoomFlowTest, MusicPlaysInStepAcrossTheRoomAndANewcomerIsBroughtIn)
{
    LocalFtpServer ftp(Dir.file(QStringLiteral("www")));
    // A tiny file placed in the music folder so the dialog lists it. The fake backend only records
    // calls, so the content never has to decode.
    QFile song(PathInfo().MusicPath() + QStringLiteral("song.wav"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.write("RIFF");
    song.close();
    const QString songPath = QFileInfo(song).absoluteFilePath();

    RoomUser expert(Options, ftp);
    RoomUser early(Options, ftp);
    RoomUser late(Options, ftp);
    // Players are installed before login, so each client can report its music state from the
    // moment it joins.
    FakeMusicBackend& expertAudio = expert.WithMusic();
    FakeMusicBackend& earlyAudio = early.WithMusic();
    FakeMusicBackend& lateAudio = late.WithMusic();
    ASSERT_TRUE(expert.Login(QStringLiteral("zhuanjia01")));
    ASSERT_TRUE(early.Login(QStringLiteral("kehu01")));
    ASSERT_TRUE(late.Login(QStringLiteral("kehu02")));

    TfrmChat* teacherRoom = expert.Enter(ChatRoom);
    ASSERT_NE(teacherRoom, nullptr);
    EXPECT_TRUE(teacherRoom->IsMusicReady()) << "the creator's own room is ready";
    TfrmChat* earlyRoom = early.Enter(ChatRoom);
    ASSERT_NE(earlyRoom, nullptr);
    // The creator is online, so the early member waits for the creator's report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return earlyRoom->IsMusicReady(); }, WaitMs));

    // The music button belongs to the creator of a room with a course running.
    ASSERT_TRUE(teacherRoom->MusicButton()->isVisibleTo(teacherRoom));
    UseMusicDialog(*teacherRoom, [](TfrmMusic& Dialog) {
        const auto rows = Dialog.LvMusic()->findItems(QStringLiteral("song.wav"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        Dialog.LvMusic()->setCurrentItem(rows.first());
        Dialog.BtnPlay()->click();
    });
    // The fake backend records calls as "play <path> @<ms>". A fresh start from the dialog begins
    // at 0.
    const QString started = QStringLiteral("play ") + songPath + QStringLiteral(" @0");
    for (FakeMusicBackend* audio : {&expertAudio, &earlyAudio})
        EXPECT_TRUE(QTest::qWaitFor([&] { return audio->Calls.contains(started); }, WaitMs))
            << audio->Calls.join(u'|').toStdString();
    EXPECT_TRUE(teacherRoom->IsPlayMusic());
    EXPECT_TRUE(earlyRoom->IsPlayMusic());

    // A latecomer starts where the creator is now, and nobody else restarts.
    expertAudio.CurrentPosition = 4200;
    TfrmChat* lateRoom = late.Enter(ChatRoom);
    ASSERT_NE(lateRoom, nullptr);
    const QString caughtUp = QStringLiteral("play ") + songPath + QStringLiteral(" @4200");
    ASSERT_TRUE(QTest::qWaitFor([&] { return lateAudio.Calls.contains(caughtUp); }, WaitMs))
        << lateAudio.Calls.join(u'|').toStdString();
    EXPECT_TRUE(lateRoom->IsMusicReady());
    // The early member still has a single play call, so the newcomer's arrival did not restart
    // anyone else.
    EXPECT_EQ(earlyAudio.Calls.filter(QStringLiteral("play ")).size(), 1);

    // A pause from the creator reaches all three players. endsWith checks that pause is the last
    // call each one received.
    UseMusicDialog(*teacherRoom, [](TfrmMusic& Dialog) { Dialog.BtnPause()->click(); });
    for (FakeMusicBackend* audio : {&expertAudio, &earlyAudio, &lateAudio})
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return audio->Calls.endsWith(QStringLiteral("pause")); }, WaitMs))
            << audio->Calls.join(u'|').toStdString();

    // The creator leaves: every member's music stops.
    expert.Hall->PageControlChat()->tabCloseRequested(expert.Hall->PageControlChat()->count() - 1);
    for (FakeMusicBackend* audio : {&expertAudio, &earlyAudio, &lateAudio})
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return audio->Calls.endsWith(QStringLiteral("stop")); }, WaitMs))
            << audio->Calls.join(u'|').toStdString();
    EXPECT_FALSE(earlyRoom->IsPlayMusic());
}
