#pragma once

#include "core/TMusicItem.h"
#include "net/TVekAppClient.h"

#include <QString>
#include <QStringList>

class TMusicPlay;

// A room window's part in the room's music.
struct TRoomMusicFlags
{
    bool IsMusicReady = false; // may follow the room's commands
    bool IsPlayMusic = false;  // this client plays the room's music
};

// A command relayed to every member; ignored until the room is ready, so that a newcomer does
// not start a piece at its beginning while the others are in its middle.
void FollowMusicCommand(TMusicPlay& Player, const TMusicItem& Item, const QString& MusicFolder,
                        TRoomMusicFlags& Flags);

// A report sent to this client alone on entering: the piece starts at the reported position
// and is then put in the reported state; the room is ready from then on.
void FollowMusicReport(TMusicPlay& Player, const TMusicItem& Item, const QString& MusicFolder,
                       TRoomMusicFlags& Flags);

// Whether this client is the one that brings a newcomer in step. The room's creator does while
// online; otherwise the member present longest, in the entry order every client learns from the
// server's member list, does if it plays. Every client reaches the same answer, so one report
// is sent.
struct TMusicReporterInput
{
    QString MeID;
    QString NewcomerID;
    QString CreatorID;
    bool CreatorOnline = false;
    bool IsPlayMusic = false;
    QStringList MembersInEntryOrder; // present members, the newcomer possibly last
};
bool ReportsMusicToNewcomer(const TMusicReporterInput& In);

// What a position report carries: the player's piece, state, loop flag and position; a
// stopped, empty state without a player.
TMusicState MusicStateOf(const TMusicPlay* Player);
