#pragma once

#include <QHash>
#include <QList>
#include <QString>

class TDevServer;
class TDevSession;
struct TDevAccount;
struct TDevRequest;
struct TDevRoom;

// Rooms on the loopback server: registration and the room list, entering and leaving with
// member lists and counts, relay of messages, instructions, notices, picture arrivals and room
// music commands to every member (the sender included), music position reports to the one
// member they name, and a replay of recent posts to whoever enters.
class TDevRoomService
{
public:
    // How many recent posts a room replays on entry.
    static constexpr int HistoryLength = 20;

    explicit TDevRoomService(TDevServer& Server);
    ~TDevRoomService();

    QStringList MembersOf(const TDevRoom& Room) const;
    // Posts a public message into the room as Account without a connection (the demo bot).
    void PostMessage(TDevRoom& Room, const TDevAccount& Account, const QString& Content,
                     const QString& Font);
    // Publishes a trading instruction into the room as Account (the demo bot).
    void PostInstruction(TDevRoom& Room, const TDevAccount& Account, const QString& Content,
                         const QString& Font, const QString& HideStr, const QString& GoodsType);

    // Pushes a notice as the service would (a test's or the demo's): system bulletins (3) and
    // notices (99) to everyone logged in, room notices (2, 4) and box messages (5) to the
    // members of every room numbered RoomID. Returns how many sessions got it.
    int PushNotice(int NoticeType, int RoomID, const QString& Content);

    // Whether Account may run Room: its creator, an assistant, or the service's staff.
    bool IsRoomStaff(const TDevRoom& Room, const TDevAccount& Account) const;
    // Takes every connection of the user out of the room, telling the members who stay.
    void PutOut(TDevRoom& Room, const QString& UserId);
    // Drops who is in the room and its recent posts, before the room itself goes.
    void ForgetRoom(const TDevRoom& Room);

private:
    // A relayed message or instruction, kept so it can be replayed as history.
    struct TPost
    {
        int Protocol = 0;
        QString FromUser;
        int FromUserType = 0;
        QString FromNickName;
        bool FromIBTeach = false;
        QString ToUser;
        int ToUserType = 0;
        QString Content;
        QString Font;
        QString ImgData;
        QString Kuaixun;
        QString GoodsType;
        QString HideStr;
        bool IsAlone = false;
        int Flag = 0;
        QString CreateDate;
    };
    struct TRoomState
    {
        QList<TDevSession*> Members; // in order of entry
        QList<TPost> History;
    };

    void OnConnect(TDevSession& Session, const TDevRequest& Request);
    void OnEnterRoom(TDevSession& Session, const TDevRequest& Request);
    void OnExitRoom(TDevSession& Session, const TDevRequest& Request);
    void OnRoomMes(TDevSession& Session, const TDevRequest& Request);
    void OnRoomCmd(TDevSession& Session, const TDevRequest& Request);
    void OnNotice(TDevSession& Session, const TDevRequest& Request);
    void OnImageUploadEnd(TDevSession& Session, const TDevRequest& Request);
    void OnMusicPlay(TDevSession& Session, const TDevRequest& Request);
    void OnMusicPosition(TDevSession& Session, const TDevRequest& Request);
    void OnSessionLeaving(TDevSession* Session);

    // Why Account may not enter Room with Password; empty when it may.
    QString RefuseEntry(const TDevRoom& Room, const TDevAccount& Account,
                        const QString& Password) const;
    // The room the session has entered with that number (room numbers repeat across
    // departments, so the department on the request only breaks ties).
    TDevRoom* JoinedRoom(TDevSession& Session, int RoomID, const QString& Deptid);
    TRoomState& State(const TDevRoom& Room);
    void Leave(TDevRoom& Room, TDevSession& Session);
    void Broadcast(const TDevRoom& Room, int Protocol, const QString& Inner);
    void Relay(TDevRoom& Room, const TPost& Post);

    QString RoomListJson(const TDevAccount& Viewer) const;
    QString MemberListJson(const TDevRoom& Room) const;
    QString EnteredJson(const TDevRoom& Room, const TDevAccount& Who) const;
    QString ExitJson(const TDevRoom& Room, const TDevAccount& Who) const;
    QString PostJson(const TDevRoom& Room, const TPost& Post, bool IsHistory) const;

    TDevServer& FServer;
    QHash<QString, TRoomState> FStates; // by department and room number
};
