/*
 * Tests how a room follows relayed music items through a shared TMusicPlay built around a
 * FakeMusicBackend, whose Calls list records as text what reached the backend. A newcomer ignores
 * commands until a report marks it ready by starting the piece at the reported position and then
 * applying the reported state. Commands start pieces from the beginning, and names are resolved
 * inside the music folder. The last test checks which member sends that report to a newcomer.
 */
#include "music/RoomMusic.h"
#include "core/ChatEnums.h"
#include "music/TMusicPlay.h"
#include "support/FakeMusicBackend.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using quillon::test::FakeMusicBackend;
using quillon::test::TempDir;

namespace {

class RoomMusicTest : public ::testing::Test
{
protected:
    RoomMusicTest()
    {
        auto backend = std::make_unique<FakeMusicBackend>();
        // The raw pointer is taken before the backend moves into the player, so tests can still
        // read Calls once the player owns it.
        Backend = backend.get();
        Player = std::make_unique<TMusicPlay>(std::move(backend));
        Folder.write(QStringLiteral("song.wav"), "RIFF");
    }

    TMusicItem Item(int PlayType, const QString& Name = QStringLiteral("song.wav"), int Pos = 0,
                    bool Loop = false)
    {
        TMusicItem item;
        item.RoomID = 7;
        item.PlayType = PlayType;
        item.FileName = Name;
        item.Position = Pos;
        item.IsLoop = Loop;
        return item;
    }

    TempDir Folder;
    FakeMusicBackend* Backend = nullptr;
    std::unique_ptr<TMusicPlay> Player;
};

TEST_F(RoomMusicTest, ANewcomerIgnoresCommandsUntilItsReportThenFollowsThem)
{
    TRoomMusicFlags flags;
    // Default flags describe a newcomer that is not ready, so these commands reach neither the
    // backend nor IsPlayMusic.
    FollowMusicCommand(*Player, Item(PT_Play), Folder.path(), flags);
    FollowMusicCommand(*Player, Item(PT_Pause), Folder.path(), flags);
    EXPECT_TRUE(Backend->Calls.isEmpty());
    EXPECT_FALSE(flags.IsPlayMusic);

    // The report's position and loop flag both appear in the single start call, e.g. "play
    // <folder>/song.wav @41000 loop".
    FollowMusicReport(*Player, Item(PT_Play, QStringLiteral("song.wav"), 41000, true),
                      Folder.path(), flags);
    EXPECT_TRUE(flags.IsMusicReady);
    EXPECT_TRUE(flags.IsPlayMusic);
    ASSERT_EQ(Backend->Calls.size(), 1);
    EXPECT_EQ(Backend->Calls[0],
              QStringLiteral("play %1 @41000 loop").arg(Folder.file("song.wav")));

    FollowMusicCommand(*Player, Item(PT_Pause), Folder.path(), flags);
    EXPECT_EQ(Backend->Calls.last(), QStringLiteral("pause"));
    EXPECT_EQ(Player->PlayType(), PT_Pause);
}

TEST_F(RoomMusicTest, AReportOfEachStateStartsThePieceAtItsPositionThenAppliesTheState)
{
    // Each reported state starts the piece at 1200 and then makes one more call unless it is
    // PT_Play: Pause gives two calls ending in "pause", and Stop gives two ending in "stop" and
    // clears IsPlayMusic.
    const struct
    {
        int PlayType;
        const char* LastCall; // after the start
        bool Plays;
    } cases[] = {
        {PT_Play, nullptr, true},
        {PT_Pause, "pause", true},
        {PT_Resume, "resume", true},
        {PT_Stop, "stop", false},
    };
    for (const auto& c : cases) {
        // Player and backend are shared across cases, so the log is cleared and fresh flags make
        // each case a newcomer again.
        Backend->Calls.clear();
        TRoomMusicFlags flags;
        FollowMusicReport(*Player, Item(c.PlayType, QStringLiteral("song.wav"), 1200),
                          Folder.path(), flags);
        ASSERT_FALSE(Backend->Calls.isEmpty()) << c.PlayType;
        EXPECT_TRUE(Backend->Calls[0].startsWith(QStringLiteral("play "))) << c.PlayType;
        EXPECT_TRUE(Backend->Calls[0].endsWith(QStringLiteral("@1200"))) << c.PlayType;
        EXPECT_EQ(Backend->Calls.size(), c.LastCall ? 2 : 1) << c.PlayType;
        if (c.LastCall) {
            EXPECT_EQ(Backend->Calls.last(), QString::fromUtf8(c.LastCall));
        }
        EXPECT_EQ(Player->PlayType(), c.PlayType);
        EXPECT_EQ(flags.IsPlayMusic, c.Plays) << c.PlayType;
        EXPECT_TRUE(flags.IsMusicReady);
    }
}

TEST_F(RoomMusicTest, ACommandStartsFromTheBeginningAndStopClearsPlaying)
{
    TRoomMusicFlags flags{.IsMusicReady = true};
    // This position is not reused: a command's start is traced as "@0", unlike a report's start.
    Player->SetPosition(9000);
    FollowMusicCommand(*Player, Item(PT_Play), Folder.path(), flags);
    EXPECT_EQ(Backend->Calls.last(), QStringLiteral("play %1 @0").arg(Folder.file("song.wav")));
    EXPECT_TRUE(flags.IsPlayMusic);
    FollowMusicCommand(*Player, Item(PT_Resume), Folder.path(), flags);
    EXPECT_EQ(Player->PlayType(), PT_Resume);
    FollowMusicCommand(*Player, Item(PT_Stop), Folder.path(), flags);
    EXPECT_EQ(Backend->Calls.last(), QStringLiteral("stop"));
    EXPECT_FALSE(flags.IsPlayMusic);
}

TEST_F(RoomMusicTest, AMissingOrRefusedPieceLeavesThePlayerAsItWas)
{
    TRoomMusicFlags flags{.IsMusicReady = true};
    FollowMusicCommand(*Player, Item(PT_Play), Folder.path(), flags);
    Player->PauseMusic();
    const int callsBefore = Backend->Calls.size();

    // absent.wav does not exist, so no call is made and the paused song.wav stays.
    FollowMusicCommand(*Player, Item(PT_Play, QStringLiteral("absent.wav")), Folder.path(), flags);
    EXPECT_EQ(Backend->Calls.size(), callsBefore);
    EXPECT_EQ(Player->PlayType(), PT_Pause);
    EXPECT_EQ(Player->FileName(), Folder.file("song.wav"));

    // With starts refused, even an existing file leaves the earlier piece and state in place.
    Backend->AcceptStarts = false;
    Folder.write(QStringLiteral("other.wav"), "RIFF");
    FollowMusicCommand(*Player, Item(PT_Play, QStringLiteral("other.wav")), Folder.path(), flags);
    EXPECT_EQ(Player->PlayType(), PT_Pause);
    EXPECT_EQ(Player->FileName(), Folder.file("song.wav"));
}

TEST_F(RoomMusicTest, ARelayedNameNeverReachesOutsideTheMusicFolder)
{
    TempDir outside;
    outside.write(QStringLiteral("secret.wav"), "RIFF");
    TRoomMusicFlags flags{.IsMusicReady = true};
    // An absolute path elsewhere, a parent-relative name, a bare ".." and an empty name; after
    // each, no recorded call may mention the outside folder.
    for (const QString& name : {outside.file("secret.wav"), QStringLiteral("../secret.wav"),
                                QStringLiteral(".."), QString()}) {
        FollowMusicCommand(*Player, Item(PT_Play, name), Folder.path(), flags);
        for (const QString& call : Backend->Calls)
            EXPECT_FALSE(call.contains(outside.path())) << call.toStdString();
    }
    // The name part of a path is still played from the music folder.
    FollowMusicCommand(*Player, Item(PT_Play, QStringLiteral("x/song.wav")), Folder.path(), flags);
    // Only the final name part of "x/song.wav" is kept, so it resolves inside the music folder.
    EXPECT_EQ(Player->FileName(), Folder.file("song.wav"));
}

TEST_F(RoomMusicTest, UnknownPlayTypesAreIgnored)
{
    TRoomMusicFlags flags{.IsMusicReady = true};
    // Types 9 and -1 match no PT_ value, and the ignored report leaves the newcomer not ready.
    FollowMusicCommand(*Player, Item(9), Folder.path(), flags);
    TRoomMusicFlags newcomer;
    FollowMusicReport(*Player, Item(-1), Folder.path(), newcomer);
    EXPECT_TRUE(Backend->Calls.isEmpty());
    EXPECT_FALSE(newcomer.IsMusicReady);
}

TEST(MusicReporter, TheCreatorReportsWhileOnlineElseTheLongestPresentMemberThatPlays)
{
    // Entry order ranks how long members have been present: "boss" is the creator, "new" the
    // newcomer.
    const QStringList order = {QStringLiteral("boss"), QStringLiteral("amy"), QStringLiteral("bob"),
                               QStringLiteral("new")};
    struct Case
    {
        const char* Me;
        bool CreatorOnline;
        bool Plays;
        bool Reports;
    } cases[] = {
        {"boss", true, false, true}, // the creator reports even what is stopped
        {"amy", true, true, false},
        {"amy", false, true, true}, // longest present after the creator
        {"Amy", false, true, true}, // IDs compare without case
        {"amy", false, false, false},
        {"bob", false, true, false},
        {"new", true, true, false}, // never to oneself
    };
    // Traced: with the creator online only "boss" reports, even when stopped; offline, "amy"
    // reports while playing as the first after the creator, matched without case, "bob" does not
    // since "amy" is ahead of him, and "new" never reports to itself.
    for (const Case& c : cases) {
        TMusicReporterInput in;
        in.MeID = QString::fromUtf8(c.Me);
        in.NewcomerID = QStringLiteral("new");
        in.CreatorID = QStringLiteral("boss");
        in.CreatorOnline = c.CreatorOnline;
        in.IsPlayMusic = c.Plays;
        in.MembersInEntryOrder = order;
        EXPECT_EQ(ReportsMusicToNewcomer(in), c.Reports) << c.Me << " " << c.CreatorOnline;
    }
}

} // namespace
