/*
 * Runs one quillon-cli command against the server as a state machine over FStage. The stage is
 * LoggingIn until the contact list arrives, then ListingRooms, Entering, Sending or Tailing as the
 * command needs, and finally Done. WireEvents hooks every client callback to a lambda. Most
 * lambdas only print, and Print drops lines that are not the command's own result unless the
 * command is tail. Each wait on the server re-arms the single-shot FTimeout. Finish is the single
 * exit: it stops the timers, reports an error, disconnects and emits Finished once.
 */
#include "cli/TCliSession.h"

#include "cli/CliJson.h"
#include "core/RecordJson.h"
#include "core/TIniFile.h"
#include "format/ChatHtml.h"
#include "format/FontDescriptor.h"
#include "net/LoginErrorText.h"
#include "net/TVekAppClient.h"

#include <QJsonDocument>

namespace {

// After the registration reply the room list follows at once; this is how long an empty
// list may take before the run goes on without rooms.
constexpr int EmptyRoomListWaitMs = 1500;

// Every outgoing message carries an empty image list.
const QString NoImages = QStringLiteral(R"({"imagelist":[]})");

// Every message is sent with this fixed font, encoded by FontToJson.
QString SenderFont()
{
    return FontToJson(TChatFont{QStringLiteral("宋体"), 10, 0, false, false, false});
}

} // namespace

TCliSession::TCliSession(TCliOptions Options, QTextStream& Out, QTextStream& Err, QObject* Parent)
    : QObject(Parent), FOptions(std::move(Options)), FOut(Out), FErr(Err)
{
    // Each ArmTimeout restarts the full window, so --timeout limits each wait separately, not the
    // whole run.
    FTimeout.setSingleShot(true);
    connect(&FTimeout, &QTimer::timeout, this, [this] {
        Finish(
            CE_TimedOut,
            QStringLiteral("no answer from the server within %1 s").arg(FOptions.TimeoutSeconds));
    });
    // Fires OnRoomsListed in two cases: right after the room-list envelope, or EmptyRoomListWaitMs
    // after the room link comes up with no rooms.
    FRoomListSettle.setSingleShot(true);
    connect(&FRoomListSettle, &QTimer::timeout, this, &TCliSession::OnRoomsListed);
}

TCliSession::~TCliSession() = default;

void TCliSession::Start()
{
    // The command line is in charge; the program's TVOption.ini is neither read nor written.
    TServerSettings Server;
    // Only the command line feeds the settings; an empty --codepage becomes an empty byte array.
    Server.Host = FOptions.Host;
    Server.Port = FOptions.Port;
    Server.CodePage = FOptions.CodePage.toLatin1();
    Server.Tls = FOptions.Tls;
    Server.CaFile = FOptions.CaFile;
    Server.Pin = FOptions.Pin;
    FClient = std::make_unique<TVekAppClient>(nullptr, Server);
    // Leaves time within --timeout to say why the link was refused.
    FClient->SetTlsHandshakeTimeoutMs(FOptions.TimeoutSeconds * 750);
    FClient->SetHeartbeatTimeoutSeconds(FOptions.HeartbeatTimeoutSeconds);
    // The callbacks are wired before Login, so that no early event finds its handler unset.
    WireEvents();
    FClient->MeInfo().UserId = FOptions.User;
    FClient->MeInfo().UserPwd = FOptions.Password;
    FClient->Login();
    // This window covers the wait for the login reply.
    ArmTimeout();
}

void TCliSession::WireEvents()
{
    TVekAppClient& C = *FClient;
    C.SetOnConnect([this](bool IsOk) {
        // A failed connect while logging in means the server could not be reached; with no refusal
        // text from the client, the generic text for error 3 is used. A failed connect at any
        // other stage is a lost link. A successful connect during ListingRooms, which is the room
        // link from Connect, starts the settle timer so that an empty room list still ends the
        // wait.
        if (FStage == TStage::LoggingIn && !IsOk) {
            const QString Refusal = FClient->LinkRefusal();
            Finish(CE_CannotConnect, Refusal.isEmpty() ? LoginErrorText(3, {}) : Refusal);
        } else if (!IsOk) {
            Finish(CE_LinkLost, QStringLiteral("the connection to the server ended"));
        } else if (FStage == TStage::ListingRooms) {
            FRoomListSettle.start(EmptyRoomListWaitMs);
        }
    });
    C.SetOnLogin([this](int ErrorId) { OnLoginReply(ErrorId); });
    C.SetOnImFriendList([this](const QString& List) { OnContactList(List); });
    C.SetOnDisConnect(
        [this] { Finish(CE_LinkLost, QStringLiteral("the server closed the connection")); });
    C.SetOnHeartbeat([this](bool IsConnect) {
        if (!IsConnect)
            Finish(CE_LinkLost, QStringLiteral("no sign of the server for %1 s")
                                    .arg(FOptions.HeartbeatTimeoutSeconds));
    });
    C.SetOnDisConnectUser([this](const QString& Reason) {
        // Printed as an own result so that every command shows the reason before finishing.
        Print(EventJson("forcedoffline", {{"reason", Reason}}), true);
        Finish(CE_LinkLost, QStringLiteral("forced off line: ") + Reason);
    });
    C.SetOnUserState([this](int Type, const QString& Id, const QString& Nick, bool Online) {
        Print(EventJson(
            "userstate",
            {{"userid", Id}, {"nickname", Nick}, {"usertype", Type}, {"isonline", Online}}));
    });
    C.SetOnRecNotice([this](int RoomID, int Type, const QString& Content) {
        Print(
            EventJson("notice", {{"roomid", RoomID}, {"noticetype", Type}, {"content", Content}}));
    });
    WireRoomEvents();
    WireTalkEvents();
}

void TCliSession::WireRoomEvents()
{
    TVekAppClient& C = *FClient;
    C.SetOnAddRoomItem([this](std::unique_ptr<TRoomItem> Room) {
        // Each room restarts a 0 ms timer. The list arrives in one envelope, so the timer fires
        // once, after the last room.
        FRooms.append(*Room);
        // The whole list comes in one envelope, so it is complete once control returns to
        // the event loop.
        FRoomListSettle.start(0);
    });
    C.SetOnEnterRoom([this](std::unique_ptr<TMeInfo> User, TRoomItem& Room, bool IsOk,
                            const QString& Info) { OnEntered(User.get(), Room, IsOk, Info); });
    C.SetOnAddRoomUserItem([this](int RoomID, bool IsOk, const QString& List) {
        // Own means the member list of the room now being entered. It is printed as a result only
        // for enter, and it advances to the next room.
        const bool Own = FStage == TStage::Entering && RoomID == FCurrentRoom.RoomID;
        Print(MembersJson(RoomID, IsOk, List), Own && FOptions.Command == TCliOptions::Enter);
        if (Own)
            EnterNext();
    });
    C.SetOnExitRoom(
        [this](int RoomID, int Type, int Count, const QString& Id, const QString& Nick) {
            Print(ExitJson(RoomID, Type, Count, Id, Nick));
        });
    C.SetOnRecMes([this](TMessageItem& Item) {
        // Echo means the server returning this user's own say message. It matches stage, command,
        // non-history, sender, room and the exact HTML sent. The say command succeeds on this
        // echo, not on the send.
        const bool Echo = FStage == TStage::Sending && FOptions.Command == TCliOptions::Say &&
                          !Item.IsHistory && IsMe(Item.FromUser) &&
                          Item.RoomID == FCurrentRoom.RoomID && Item.Content == FSentContent;
        Print(RoomMessageJson(Item), Echo);
        if (Echo)
            Finish(CE_Ok);
    });
    C.SetOnRecCmd([this](TOrderItem& Item) { Print(InstructionJson(Item)); });
    C.SetOnImageUploadEnd([this](int RoomID, const QString& Md5) {
        Print(EventJson("imageready", {{"roomid", RoomID}, {"md5filename", Md5}}));
    });
}

void TCliSession::WireTalkEvents()
{
    TVekAppClient& C = *FClient;
    C.SetOnRecImSendMes([this](TMessageItem& Item) {
        // The same check for talk; the recipient is compared with the target case-insensitively.
        // History is not checked here.
        const bool Echo = FStage == TStage::Sending && FOptions.Command == TCliOptions::Talk &&
                          IsMe(Item.FromUser) &&
                          Item.ToUser.compare(FOptions.Target, Qt::CaseInsensitive) == 0 &&
                          Item.Content == FSentContent;
        Print(TalkJson(Item), Echo);
        if (Echo)
            Finish(CE_Ok);
    });
    C.SetOnIMImageUploadEnd([this](const QString& From, const QString& To, const QString& Md5) {
        Print(EventJson("talkimageready",
                        {{"fromuser", From}, {"touser", To}, {"md5filename", Md5}}));
    });
}

void TCliSession::OnLoginReply(int ErrorId)
{
    // Ignores a login reply arriving after the login stage.
    if (FStage != TStage::LoggingIn)
        return;
    if (ErrorId != 0) {
        // The refusal line is printed as a result for every command, with its errorid.
        Print(LoginJson(ErrorId, FClient->MeInfo()), true);
        // The CLI has no web-address setting, so the outdated-client text names none.
        const QString Reason = LoginErrorText(ErrorId, {});
        Finish(CE_LoginRefused,
               Reason.isEmpty()
                   ? QStringLiteral("login refused (errorid %1)").arg(ErrorId)
                   : QStringLiteral("login refused (errorid %1): %2").arg(ErrorId).arg(Reason));
        return;
    }
    // After a successful login the run waits for the contact list, which OnContactList treats as
    // the end of the login.
    ArmTimeout();
}

void TCliSession::OnContactList(const QString& FriendList)
{
    if (FStage != TStage::LoggingIn)
        return;
    const TCliOptions::TCommand Command = FOptions.Command;
    // The login line is printed only once the contact list is in; it counts as a result only for
    // login.
    Print(LoginJson(0, FClient->MeInfo()), Command == TCliOptions::Login);
    if (Command == TCliOptions::Contacts || Command == TCliOptions::Tail) {
        for (const auto& Contact : ReadContactList(FriendList))
            Print(ContactJson(*Contact), Command == TCliOptions::Contacts);
    }
    if (Command == TCliOptions::Login || Command == TCliOptions::Contacts) {
        Finish(CE_Ok);
    } else if (Command == TCliOptions::Talk) {
        SendTalk(FriendList);
    } else if (Command == TCliOptions::Tail && FOptions.TailRooms.isEmpty()) {
        FStage = TStage::Tailing;
        FTimeout.stop();
    } else {
        // Rooms, enter, say and tail with rooms open the room link. Its connect callback or its
        // room items then lead to OnRoomsListed.
        FStage = TStage::ListingRooms;
        FClient->Connect();
        ArmTimeout();
    }
}

void TCliSession::OnRoomsListed()
{
    // Guards against a second firing of the settle timer.
    if (FStage != TStage::ListingRooms)
        return;
    for (const TRoomItem& Room : FRooms)
        Print(RoomJson(Room), FOptions.Command == TCliOptions::Rooms);
    if (FOptions.Command == TCliOptions::Rooms) {
        Finish(CE_Ok);
        return;
    }
    // Tail enters every room it was given; enter and say enter only their single target.
    FRoomsToEnter =
        FOptions.Command == TCliOptions::Tail ? FOptions.TailRooms : QStringList{FOptions.Target};
    FStage = TStage::Entering;
    EnterNext();
}

void TCliSession::EnterNext()
{
    // Each room advances here once its member list arrives. After the last room: enter ends with
    // success, say sends, and tail idles with no timeout.
    if (FRoomsToEnter.isEmpty()) {
        if (FOptions.Command == TCliOptions::Enter) {
            Finish(CE_Ok);
        } else if (FOptions.Command == TCliOptions::Say) {
            SendRoomMessage();
        } else {
            FStage = TStage::Tailing;
            FTimeout.stop();
        }
        return;
    }
    const QString Ref = FRoomsToEnter.takeFirst();
    const TRoomItem* Room = FindRoom(Ref);
    // A room not found ends the whole run, even if earlier rooms were entered.
    if (!Room) {
        Finish(CE_Refused, QStringLiteral("no room %1 on this server").arg(Ref));
        return;
    }
    FCurrentRoom = *Room;
    // The next step waits for this room's member list, not the entry reply.
    FClient->EnterRoom(Room->Deptid, Room->RoomID, Room->CreateUser, FOptions.RoomPassword,
                       Room->Belong, Room->AssistantList);
    ArmTimeout();
}

void TCliSession::OnEntered(const TMeInfo* User, const TRoomItem& Room, bool IsOk,
                            const QString& Info)
{
    // Own also requires, on success, that the entering user is this login, so other users' entries
    // into the same room are ignored. A refusal ends the run; a success waits for the member list.
    const bool Own = FStage == TStage::Entering && Room.RoomID == FCurrentRoom.RoomID &&
                     (!IsOk || (User && IsMe(User->UserId)));
    Print(EnterJson(User, Room, IsOk, Info), Own && FOptions.Command != TCliOptions::Tail);
    if (Own && !IsOk)
        Finish(CE_Refused, QStringLiteral("cannot enter room %1: %2").arg(Room.RoomID).arg(Info));
}

void TCliSession::SendRoomMessage()
{
    FStage = TStage::Sending;
    TMessageItem Item;
    Item.RoomID = FCurrentRoom.RoomID;
    Item.Deptid = FCurrentRoom.Deptid;
    // The trimmed text is converted to HTML and kept in FSentContent, so the echo is matched
    // against exactly what was sent.
    Item.Content = TextToHtml(FOptions.Text.trimmed(), true);
    Item.FontString = SenderFont();
    Item.ImgData = NoImages;
    FSentContent = Item.Content;
    FClient->SendMes(Item);
    ArmTimeout();
}

void TCliSession::SendTalk(const QString& FriendList)
{
    // Same rules as the talk window: only contacts, and only while they are online.
    for (const auto& Contact : ReadContactList(FriendList)) {
        if (Contact->UserId.compare(FOptions.Target, Qt::CaseInsensitive) != 0)
            continue;
        if (!Contact->IsOnline) {
            Finish(CE_Refused,
                   QStringLiteral("该用户不在线不能对其发送即时消息，请选择发送短信功能！"));
            return;
        }
        FStage = TStage::Sending;
        TMessageItem Item;
        Item.ToUser = Contact->UserId;
        Item.TouserType = Contact->UserType;
        Item.Deptid = Contact->Deptid;
        Item.Content = TextToHtml(FOptions.Text.trimmed(), true);
        Item.FontString = SenderFont();
        Item.ImgData = NoImages;
        FSentContent = Item.Content;
        FClient->SendIMMessage(Item);
        ArmTimeout();
        return;
    }
    // Reached only when no contact matched.
    Finish(CE_Refused, QStringLiteral("%1 is not in the contact list").arg(FOptions.Target));
}

const TRoomItem* TCliSession::FindRoom(const QString& Ref) const
{
    // "12" takes the first room numbered 12 in any department, while "A7:12" also requires
    // department "A7", compared case-insensitively. The number is taken after the last colon and
    // the department before the first one, so a non-number after the colon finds nothing.
    const bool WithDept = Ref.contains(QLatin1Char(':'));
    bool Ok = false;
    const int RoomID = Ref.section(QLatin1Char(':'), -1).toInt(&Ok);
    if (!Ok)
        return nullptr;
    const QString Deptid = Ref.section(QLatin1Char(':'), 0, 0);
    for (const TRoomItem& Room : FRooms)
        if (Room.RoomID == RoomID &&
            (!WithDept || Room.Deptid.compare(Deptid, Qt::CaseInsensitive) == 0))
            return &Room;
    return nullptr;
}

bool TCliSession::IsMe(const QString& UserId) const
{
    return UserId.compare(FClient->MeInfo().UserId, Qt::CaseInsensitive) == 0;
}

void TCliSession::Print(const QJsonObject& Line, bool OwnResult)
{
    // Nothing prints after Done, and other commands print only their own results. Each line is
    // filtered by TerminalSafe and ended with endl, so a reader sees every event at once.
    if (FStage == TStage::Done || (!OwnResult && FOptions.Command != TCliOptions::Tail))
        return;
    FOut << QJsonDocument(TerminalSafe(Line)).toJson(QJsonDocument::Compact) << Qt::endl;
}

void TCliSession::ArmTimeout()
{
    // For example, 20 seconds becomes a 20000 ms timer.
    FTimeout.start(FOptions.TimeoutSeconds * 1000);
}

void TCliSession::Finish(int ExitCode, const QString& Error)
{
    // Later calls return here, so the first exit code stands.
    if (FStage == TStage::Done)
        return;
    // Done is set before DisConnect, so anything Print is asked to show afterwards is dropped.
    FStage = TStage::Done;
    FTimeout.stop();
    FRoomListSettle.stop();
    if (!Error.isEmpty())
        FErr << "quillon-cli: " << TerminalText(Error) << Qt::endl;
    if (FClient)
        FClient->DisConnect();
    Q_EMIT Finished(ExitCode);
}
