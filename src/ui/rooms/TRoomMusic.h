#pragma once

#include "core/TMusicItem.h"
#include "music/RoomMusic.h"

#include <QStringList>

class QWidget;
class TMusicPlay;
class TVekAppClient;

// A room window's share of the room's music: whether it may follow the room's commands yet,
// whether it plays, who is in the room in order of entry (to agree on who brings a newcomer in
// step), and the music dialog. Without a player every call is a no-op.
class TRoomMusic
{
public:
    TRoomMusic(TVekAppClient& Client, TMusicPlay* Player, QString MusicFolder);
    // Stops the player if this room plays.
    ~TRoomMusic();
    TRoomMusic(const TRoomMusic&) = delete;
    TRoomMusic& operator=(const TRoomMusic&) = delete;

    void SetRoom(int RoomID, const QString& Deptid);
    bool IsMusicReady() const { return FFlags.IsMusicReady; }
    void SetMusicReady() { FFlags.IsMusicReady = true; }
    bool IsPlayMusic() const { return FFlags.IsPlayMusic; }

    void FollowCommand(const TMusicItem& Item);
    void FollowReport(const TMusicItem& Item);
    void Stop();

    // The member list as the server sent it, in order of entry; later joins and leaves.
    void SetMembers(const QStringList& UserIDs);
    void MemberJoined(const QString& UserID);
    void MemberLeft(const QString& UserID);
    // Sends the newcomer this client's music state when it is the one to do so.
    void WelcomeNewcomer(const QString& NewcomerID, const QString& CreatorID, bool CreatorOnline);

    // The modal "背景音乐设置" dialog for this room.
    void ExecDialog(QWidget* Parent);

private:
    TVekAppClient& FClient;
    TMusicPlay* FPlayer;
    QString FMusicFolder;
    int FRoomID = 0;
    QString FDeptid;
    TRoomMusicFlags FFlags;
    QStringList FMembers;
};
