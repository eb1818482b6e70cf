/*
 * Applies the room's relayed music commands and the entry report to the local player, picks which
 * member sends that report, and snapshots the player's state for it. Both followers share the
 * flags: commands are dropped until a report has marked the room ready, and both keep IsPlayMusic
 * in step with the last state applied.
 */
#include "RoomMusic.h"

#include "core/ChatEnums.h"
#include "core/UserType.h"
#include "music/TMusicPlay.h"

#include <QDir>

namespace {

// Example: "a/b\c.mp3" keeps "c.mp3"; an empty name, "." or ".." gives an empty path, which
// StartPiece then skips.
QString PiecePath(const QString& MusicFolder, const QString& FileName)
{
    // Only the name part: a relayed name must not reach outside the music folder.
    const QString name = FileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return QDir(MusicFolder).filePath(name);
}

void StartPiece(TMusicPlay& Player, const QString& Path)
{
    if (!Path.isEmpty())
        Player.PlayMusic(Path);
}

} // namespace

void FollowMusicCommand(TMusicPlay& Player, const TMusicItem& Item, const QString& MusicFolder,
                        TRoomMusicFlags& Flags)
{
    if (!Flags.IsMusicReady)
        return;
    switch (Item.PlayType) {
    case PT_Play:
        // A play command always starts from the beginning; an empty path starts nothing, yet
        // IsPlayMusic is still set.
        Player.SetPosition(0);
        Player.SetIsLoop(Item.IsLoop);
        StartPiece(Player, PiecePath(MusicFolder, Item.FileName));
        Flags.IsPlayMusic = true;
        break;
    case PT_Pause:
        Player.PauseMusic();
        Flags.IsPlayMusic = true;
        break;
    case PT_Resume:
        Player.ResumeMusic();
        Flags.IsPlayMusic = true;
        break;
    case PT_Stop:
        Player.StopMusic();
        Flags.IsPlayMusic = false;
        break;
    default:
        break;
    }
}

void FollowMusicReport(TMusicPlay& Player, const TMusicItem& Item, const QString& MusicFolder,
                       TRoomMusicFlags& Flags)
{
    // Only play types from PT_Play through PT_Stop in enum order are followed; a negative position
    // starts at 0.
    if (Item.PlayType < PT_Play || Item.PlayType > PT_Stop)
        return;
    Player.SetPosition(qMax(0, Item.Position));
    Player.SetIsLoop(Item.IsLoop);
    // The piece is started first so that the pause, resume or stop below acts on it; the room
    // counts as ready even after a stop report.
    StartPiece(Player, PiecePath(MusicFolder, Item.FileName));
    switch (Item.PlayType) {
    case PT_Pause:
        Player.PauseMusic();
        break;
    case PT_Resume:
        Player.ResumeMusic();
        break;
    case PT_Stop:
        Player.StopMusic();
        break;
    default:
        break;
    }
    Flags.IsPlayMusic = Item.PlayType != PT_Stop;
    Flags.IsMusicReady = true;
}

bool ReportsMusicToNewcomer(const TMusicReporterInput& In)
{
    if (In.NewcomerID.isEmpty() || SameUserId(In.MeID, In.NewcomerID))
        return false;
    if (In.CreatorOnline)
        return SameUserId(In.MeID, In.CreatorID);
    if (!In.IsPlayMusic)
        return false;
    // The first present member that is neither the newcomer nor the creator decides. Example:
    // members A, C (creator, offline), B, N (newcomer) make A the reporter, and only if A plays.
    for (const QString& member : In.MembersInEntryOrder) {
        if (SameUserId(member, In.NewcomerID) || SameUserId(member, In.CreatorID))
            continue;
        return SameUserId(member, In.MeID);
    }
    return false;
}

TMusicState MusicStateOf(const TMusicPlay* Player)
{
    TMusicState state;
    if (Player) {
        state.FileName = Player->FileName();
        state.PlayType = Player->PlayType();
        state.IsLoop = Player->IsLoop();
        state.Position = Player->Position();
    }
    return state;
}
