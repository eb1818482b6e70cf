/*
 * Drives room music through the hall against a fake audio backend that records each call as a
 * string. SetUp puts the player on that backend, gives it to the host, lets the client report its
 * state from the player, and writes the song file the commands name. EnterAs enters room 1 with
 * the creator optionally listed, and Music fakes a creator's music command. The tests check four
 * things: a member obeys commands only after the 10037 report, the creator leaving stops playback,
 * a closing window stops the music, and the creator reports its music to each newcomer.
 */
#include "RoomHallFixture.h"
#include "core/ChatEnums.h"
#include "core/TPathInfo.h"
#include "music/RoomMusic.h"
#include "music/TMusicPlay.h"
#include "support/FakeMusicBackend.h"
#include "ui/rooms/TfrmChat.h"

#include <QFile>
#include <QLabel>

namespace quillon::test {
namespace {

class RoomMusicHallTest : public HallTest
{
protected:
    void SetUp() override
    {
        HallTest::SetUp();
        // A raw pointer to the backend is kept before ownership moves into the player, so tests
        // can read and clear Audio->Calls.
        auto backend = std::make_unique<FakeMusicBackend>();
        Audio = backend.get();
        Player = std::make_unique<TMusicPlay>(std::move(backend));
        Host.Music = Player.get();
        Client->SetMusicStateProvider([this] { return MusicStateOf(Player.get()); });
        Song = PathInfo().MusicPath() + QStringLiteral("hall-song.wav");
        QFile file(Song);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file only needs to exist under the music folder, so a command naming "hall-song.wav"
        // resolves to it.
        file.write("RIFF");
    }

    void TearDown() override
    {
        // The base teardown runs first, so the hall and player are gone before the file is
        // removed.
        HallTest::TearDown();
        QFile::remove(Song);
    }

    // Enters room 1 as UserID; the creator "teacher" may already be listed.
    TfrmChat* EnterAs(const QString& UserID, int UserType, bool CreatorListed)
    {
        QJsonObject room = RoomJson(1, QStringLiteral("【期货】课堂"), false);
        // The room's "isonline" field follows CreatorListed, matching whether the user list below
        // includes the creator.
        room[QStringLiteral("isonline")] = CreatorListed;
        Open(UserID, UserType, {room});
        Hall->EnterRoomRow(0);
        TfrmChat* form = Hall->FindRoomForm(1);
        Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", UserID}, {"usertype", UserType}});
        QJsonArray users;
        if (CreatorListed)
            users.append(QJsonObject{{"userid", "teacher"}, {"usertype", 2}, {"username", "王老师"}});
        users.append(QJsonObject{{"userid", UserID}, {"usertype", UserType}, {"username", "me"}});
        // The user list travels as a compact JSON string inside the "data" field, not as a nested
        // object.
        Receive(10011, {{"ok", true},
                        {"roomid", 1},
                        {"data", QString::fromUtf8(QJsonDocument(QJsonObject{{"userlist", users}})
                                                       .toJson(QJsonDocument::Compact))}});
        // Drains the entry traffic so each test sees only its own messages.
        Sent();
        return form;
    }

    void Music(int Protocol, int PlayType, int Position = 0)
    {
        // The field name "postion" is the one the protocol uses; it is the start position passed
        // to the backend as "@N".
        Receive(Protocol, {{"roomid", 1},
                           {"userid", "teacher"},
                           {"usertype", 2},
                           {"musicfilename", "hall-song.wav"},
                           {"musicplaytype", PlayType},
                           {"isloop", true},
                           {"postion", Position}});
    }

    FakeMusicBackend* Audio = nullptr;
    std::unique_ptr<TMusicPlay> Player;
    QString Song;
};

// With the creator listed, the window is not ready until the 10037 report arrives.
TEST_F(RoomMusicHallTest, AMemberFollowsOnlyAfterItsReportAndStopsWhenTheCreatorLeaves)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1, true);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->IsMusicReady());
    Music(10035, PT_Play);
    EXPECT_TRUE(Audio->Calls.isEmpty()) << "a command before the report is ignored";

    // The report at 30000 with PT_Stop first plays from 30000, looped, then stops, which leaves
    // the window ready but not playing.
    Music(10037, PT_Stop, 30000);
    EXPECT_EQ(Audio->Calls, QStringList({QStringLiteral("play %1 @30000 loop").arg(Song),
                                         QStringLiteral("stop")}));
    EXPECT_TRUE(form->IsMusicReady());
    EXPECT_FALSE(form->IsPlayMusic());

    Music(10035, PT_Play);
    EXPECT_EQ(Audio->Calls.last(), QStringLiteral("play %1 @0 loop").arg(Song));
    EXPECT_TRUE(form->IsPlayMusic());

    // A failure the backend finds later shows in the room, and a new start clears it.
    Audio->OnError(QStringLiteral("no audio device"));
    // The backend error shows "无法播放" in the room, and the next play command hides the label again.
    EXPECT_FALSE(form->MusicStateLabel()->isHidden());
    EXPECT_EQ(form->MusicStateLabel()->text(), QStringLiteral("无法播放"));
    Music(10035, PT_Play);
    EXPECT_TRUE(form->MusicStateLabel()->isHidden());

    // 10012 for the creator, with one user left, stops the music on the member's side.
    Receive(10012, {{"roomid", 1}, {"userid", "teacher"}, {"usertype", 2}, {"usercount", 1}});
    EXPECT_EQ(Audio->Calls.last(), QStringLiteral("stop"));
    EXPECT_FALSE(form->IsPlayMusic());
}

TEST_F(RoomMusicHallTest, ARoomWindowThatPlaysStopsTheMusicWhenItGoes)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1, false);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsMusicReady()) << "with the creator away the room is ready at once";
    Music(10035, PT_Play);
    Music(10035, PT_Pause);
    // Calls is cleared so that only what the hall's destruction causes remains: a single stop.
    Audio->Calls.clear();
    Hall.reset();
    EXPECT_EQ(Audio->Calls, QStringList({QStringLiteral("stop")}));
}

TEST_F(RoomMusicHallTest, TheCreatorReportsItsMusicToEachNewcomer)
{
    TfrmChat* form = EnterAs(QStringLiteral("teacher"), 2, false);
    ASSERT_NE(form, nullptr);
    // The creator's play command is followed by a backend position of 12345. A newcomer's 10005
    // then yields exactly one 10037, addressed to that newcomer and carrying the file, the
    // position and the loop flag.
    Music(10035, PT_Play);
    Audio->CurrentPosition = 12345;
    Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", "c7"}, {"usertype", 1}});
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10037);
    EXPECT_EQ(sent[0].Data.value("touser").toString(), QStringLiteral("c7"));
    EXPECT_EQ(sent[0].Data.value("musicfilename").toString(), QStringLiteral("hall-song.wav"));
    EXPECT_EQ(sent[0].Data.value("postion").toInt(), 12345);
    EXPECT_TRUE(sent[0].Data.value("isloop").toBool());
}

} // namespace
} // namespace quillon::test
