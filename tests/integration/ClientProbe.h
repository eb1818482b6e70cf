#pragma once

#include "net/TVekAppClient.h"
#include "support/TempDir.h"

#include <QList>
#include <QString>
#include <memory>

namespace quillon::test {

// The real service client pointed at a loopback port, with every event it raises recorded
// so a test can wait for it and look at it afterwards.
class ClientProbe
{
public:
    struct TUserState
    {
        int UserType;
        QString UserID;
        QString NickName;
        bool IsOnline;
    };
    struct TEntry
    {
        QString UserID; // empty for a refusal
        int RoomID;
        int UserCount;
        bool IsOk;
        QString Info;
        QString Notice;
    };

    // An empty CodePage leaves the client's default.
    explicit ClientProbe(quint16 Port, const QString& CodePage = {});

    TVekAppClient& Client() { return *FClient; }

    void Login(const QString& UserId, const QString& Password = QStringLiteral("demo123"));
    // Logs in and waits for the contact list; false when either did not come.
    [[nodiscard]] bool LoginAndWait(const QString& UserId);
    // Registers with the room service, waits for the room list and enters the room.
    [[nodiscard]] bool EnterRoom(int RoomID, const QString& Password = {});
    const TRoomItem* Room(int RoomID) const;

    QList<int> LoginReplies;
    QList<QString> FriendLists;
    QList<bool> ConnectEvents;
    int DisConnectEvents = 0;
    QList<bool> HeartbeatEvents;
    QList<TRoomItem> Rooms;
    QList<TEntry> Entries;
    QList<QString> MemberLists;
    QList<TMessageItem> RoomMessages;
    QList<TOrderItem> Instructions;
    QList<TMessageItem> TalkMessages;
    QList<TUserState> UserStates;
    QList<QString> ForcedReasons;
    QList<QString> ImagesReady;

private:
    void Wire();

    TempDir FDir;
    std::unique_ptr<TVekAppClient> FClient;
};

} // namespace quillon::test
