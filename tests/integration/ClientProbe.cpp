/*
 * Builds a real TVekAppClient from a settings file in a private temporary folder that points at a
 * loopback port. Every client callback is wired to append to a public list on the probe. The
 * helpers log in, connect and enter rooms, then wait on those lists with QTest::qWaitFor, so a
 * test reads outcomes from the same lists after the fact.
 */
#include "ClientProbe.h"
#include "core/TIniFile.h"

#include "support/Wait.h"

#include <QSettings>
#include <QTest>

namespace quillon::test {

ClientProbe::ClientProbe(quint16 Port, const QString& CodePage)
{
    {
        QSettings Ini(FDir.file("TVOption.ini"), QSettings::IniFormat);
        Ini.setValue("Server/Host", "127.0.0.1");
        Ini.setValue("Server/Port", Port);
        if (!CodePage.isEmpty())
            Ini.setValue("Server/CodePage", CodePage);
    }
    FClient = std::make_unique<TVekAppClient>(
        nullptr, TServerSettings::Load(TIniFile(FDir.file("TVOption.ini"))));
    Wire();
}

void ClientProbe::Wire()
{
    TVekAppClient& C = *FClient;
    C.SetOnLogin([this](int ErrorId) { LoginReplies << ErrorId; });
    C.SetOnImFriendList([this](const QString& List) { FriendLists << List; });
    C.SetOnConnect([this](bool IsOk) { ConnectEvents << IsOk; });
    C.SetOnDisConnect([this] { ++DisConnectEvents; });
    C.SetOnHeartbeat([this](bool IsConnect) { HeartbeatEvents << IsConnect; });
    // The room passed in is copied into Rooms, and the unique_ptr is released when the lambda
    // returns.
    C.SetOnAddRoomItem([this](std::unique_ptr<TRoomItem> Room) { Rooms << *Room; });
    C.SetOnEnterRoom([this](std::unique_ptr<TMeInfo> User, TRoomItem& Room, bool IsOk,
                            const QString& Info) {
        // A null user, which happens on a refusal, is recorded as an empty UserId.
        Entries << TEntry{
            User ? User->UserId : QString(), Room.RoomID, Room.UserCount, IsOk, Info, Room.Notice};
    });
    C.SetOnAddRoomUserItem([this](int, bool, const QString& List) { MemberLists << List; });
    C.SetOnRecMes([this](TMessageItem& Item) { RoomMessages << Item; });
    C.SetOnRecCmd([this](TOrderItem& Item) { Instructions << Item; });
    C.SetOnRecImSendMes([this](TMessageItem& Item) { TalkMessages << Item; });
    C.SetOnUserState([this](int Type, const QString& Id, const QString& Nick, bool Online) {
        UserStates << TUserState{Type, Id, Nick, Online};
    });
    C.SetOnDisConnectUser([this](const QString& Reason) { ForcedReasons << Reason; });
    C.SetOnImageUploadEnd([this](int, const QString& Md5) { ImagesReady << Md5; });
}

void ClientProbe::Login(const QString& UserId, const QString& Password)
{
    FClient->MeInfo().UserId = UserId;
    FClient->MeInfo().UserPwd = Password;
    FClient->Login();
}

bool ClientProbe::LoginAndWait(const QString& UserId)
{
    Login(UserId);
    // The contact list marks the end of the login. The check then requires exactly one login
    // reply, with error id 0, so a repeated reply also fails.
    return QTest::qWaitFor([this] { return !FriendLists.isEmpty(); }, WaitMs) &&
           LoginReplies == QList<int>{0};
}

bool ClientProbe::EnterRoom(int RoomID, const QString& Password)
{
    // The room service is connected only while no room list has arrived. A later call reuses the
    // list already held in Rooms.
    if (Rooms.isEmpty()) {
        FClient->Connect();
        if (!QTest::qWaitFor([this, RoomID] { return Room(RoomID) != nullptr; }, WaitMs))
            return false;
    }
    const TRoomItem* Target = Room(RoomID);
    if (!Target)
        return false;
    // The member-list count is taken before the request, so a reply that arrives quickly is still
    // seen as new.
    const qsizetype Before = MemberLists.size();
    FClient->EnterRoom(Target->Deptid, RoomID, Target->CreateUser, Password, Target->Belong,
                       Target->AssistantList);
    return QTest::qWaitFor([&] { return MemberLists.size() > Before; }, WaitMs);
}

// Returns a pointer into Rooms, which stays valid only until Rooms is appended to or cleared.
const TRoomItem* ClientProbe::Room(int RoomID) const
{
    for (const TRoomItem& R : Rooms)
        if (R.RoomID == RoomID)
            return &R;
    return nullptr;
}

} // namespace quillon::test
