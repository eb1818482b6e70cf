/*
 * Wraps an optional music player for one room window. It keeps the room's flags, the room and
 * department IDs sent with play commands, and the member list in order of entry. Incoming commands
 * and reports are passed on to FollowMusicCommand and FollowMusicReport together with the flags. A
 * newcomer is sent this client's position only when ReportsMusicToNewcomer, given that member
 * order, picks this client.
 */
#include "TRoomMusic.h"

#include "core/UserType.h"
#include "music/TMusicPlay.h"
#include "music/view/TfrmMusic.h"
#include "net/TVekAppClient.h"

TRoomMusic::TRoomMusic(TVekAppClient& Client, TMusicPlay* Player, QString MusicFolder)
    : FClient(Client), FPlayer(Player), FMusicFolder(std::move(MusicFolder))
{
}

TRoomMusic::~TRoomMusic()
{
    // Stop acts only while the flags say this room is playing; otherwise closing the room leaves
    // the player untouched.
    Stop();
}

void TRoomMusic::SetRoom(int RoomID, const QString& Deptid)
{
    FRoomID = RoomID;
    FDeptid = Deptid;
}

void TRoomMusic::FollowCommand(const TMusicItem& Item)
{
    if (FPlayer)
        FollowMusicCommand(*FPlayer, Item, FMusicFolder, FFlags);
}

void TRoomMusic::FollowReport(const TMusicItem& Item)
{
    if (FPlayer)
        FollowMusicReport(*FPlayer, Item, FMusicFolder, FFlags);
}

void TRoomMusic::Stop()
{
    if (!FPlayer || !FFlags.IsPlayMusic)
        return;
    FPlayer->StopMusic();
    FFlags.IsPlayMusic = false;
}

void TRoomMusic::SetMembers(const QStringList& UserIDs)
{
    FMembers = UserIDs;
}

void TRoomMusic::MemberJoined(const QString& UserID)
{
    // A repeated join is ignored, so a member keeps their first place in the entry order that the
    // newcomer decision reads.
    for (const QString& member : FMembers)
        if (SameUserId(member, UserID))
            return;
    FMembers.append(UserID);
}

void TRoomMusic::MemberLeft(const QString& UserID)
{
    // Every entry that matches the ID, ignoring case, is removed.
    FMembers.removeIf([&](const QString& member) { return SameUserId(member, UserID); });
}

void TRoomMusic::WelcomeNewcomer(const QString& NewcomerID, const QString& CreatorID,
                                 bool CreatorOnline)
{
    if (!FPlayer)
        return;
    TMusicReporterInput in;
    in.MeID = FClient.MeInfo().UserId;
    in.NewcomerID = NewcomerID;
    in.CreatorID = CreatorID;
    in.CreatorOnline = CreatorOnline;
    in.IsPlayMusic = FFlags.IsPlayMusic;
    // The whole list is copied in its order of entry, because that order decides who reports to
    // the newcomer.
    in.MembersInEntryOrder = FMembers;
    if (ReportsMusicToNewcomer(in))
        FClient.SendMusicPosition(FRoomID, NewcomerID);
}

void TRoomMusic::ExecDialog(QWidget* Parent)
{
    if (!FPlayer)
        return;
    TfrmMusic dialog(*FPlayer, FMusicFolder,
                     [this](const TMusicItem& Item) {
                         TMusicItem sent = Item;
                         // Each item the dialog plays is stamped with this room's department,
                         // replacing whatever department the item carried.
                         sent.Deptid = FDeptid;
                         FClient.PlayMusic(sent);
                     },
                     Parent);
    dialog.SetRoomID(FRoomID);
    dialog.exec();
}
