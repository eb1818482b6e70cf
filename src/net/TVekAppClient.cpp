/*
 * Drives the client side of the message protocol over a TVekClient transport. Each request method
 * packs a protocol number and a JSON body and hands it to the transport. Each received text is
 * unpacked, parsed and routed by protocol number to the registered handler for it. Login
 * configures and opens the transport from the server settings; the login reply starts the
 * heartbeat timer, fills the user's own record and asks for the friend list. Every received
 * message restamps the heartbeat, and HeartbeatTick measures silence against the timeout on a
 * monotonic clock. The contact directory is owned here and exposed through thin wrappers.
 */
#include "TVekAppClient.h"

#include "core/DateTimeValue.h"
#include "core/DebugOutput.h"
#include "core/RecordJson.h"
#include "net/NetLogging.h"
#include "net/ProtocolData.h"
#include "net/ProtocolNumbers.h"
#include "net/RequestJson.h"
#include "net/TVekClient.h"

namespace {

// Set by SetAppClient; the destructor clears it only when it still points at the instance being
// destroyed.
TVekAppClient* GAppClient = nullptr;

} // namespace

TVekAppClient* AppClient()
{
    return GAppClient;
}

void SetAppClient(TVekAppClient* Client)
{
    GAppClient = Client;
}

TVekAppClient::TVekAppClient(QObject* Parent, TServerSettings Server)
    : QObject(Parent), FVekClient(std::make_unique<TVekClient>()), FServer(std::move(Server))
{
    // Transport events are routed to members. The heartbeat timer is only configured here;
    // HandleLoginReply starts it the first time.
    FVekClient->SetOnConnectEvent([this](bool Connected) { OnTransportConnect(Connected); });
    FVekClient->SetOnDisConnectEvent([this] {
        if (auto handler = FOnDisConnect)
            handler();
    });
    FVekClient->SetOnReceiveDataSuccessEvent([this](const QString& Data) { DoReceiveData(Data); });
    FVekClient->SetOnRefusedEvent([this](const QString& Reason) { OnLinkRefused(Reason); });
    FHeartbeatTimer.setInterval(DefaultHeartbeatIntervalMs);
    connect(&FHeartbeatTimer, &QTimer::timeout, this, &TVekAppClient::HeartbeatTick);
    // FSteadyClock is the monotonic source whenever no clock has been injected through
    // SetMonotonicClock.
    FSteadyClock.start();
}

TVekAppClient::~TVekAppClient()
{
    // The timer stops first so that no tick is scheduled while the directory is cleared and the
    // link is closed.
    FHeartbeatTimer.stop();
    if (GAppClient == this)
        GAppClient = nullptr;
    FFriendList.Clear();
    FVekClient->DisConnect();
}

QString TVekAppClient::Host() const
{
    // Read from the settings on each call, the same source Login copies into the transport when it
    // opens a link.
    return ServerSettings().ConnectHost();
}

int TVekAppClient::Port() const
{
    return ServerSettings().Port;
}

// --- connection -------------------------------------------------------------------------

void TVekAppClient::Login()
{
    // A fresh login drops the timed-out state, which otherwise makes DoReceiveData ignore every
    // message, and forgets the last refusal reason.
    FIsTimeOut = false;
    FLinkRefusal.clear();
    // Settings are copied into the transport only when it is not connected; an open link keeps the
    // host, security and code page it was opened with.
    if (!FVekClient->Connected()) {
        const TServerSettings settings = ServerSettings();
        FVekClient->SetSecurity(
            {settings.Tls, settings.CaFile, settings.Pin, FTlsHandshakeTimeoutMs});
        FVekClient->SetCodePage(settings.CodePage.isEmpty() ? TAnsiCodec::DefaultCodePage()
                                                            : settings.CodePage);
        // A zero or negative setting falls back to the frame buffer's default of 16 MiB.
        FVekClient->SetMaxMessageBytes(settings.MaxMessageBytes > 0
                                           ? settings.MaxMessageBytes
                                           : TFrameBuffer::DefaultMaxFrameBytes);
        FVekClient->SetHost(settings.ConnectHost());
        FVekClient->SetPort(settings.Port);
        FVekClient->Connect();
    }
    FVekClient->ClearAllData();
    // The login request is queued right after Connect; its reply is handled by HandleLoginReply.
    SendRequest(PN_Login, WriteLoginRequest(FMeInfo));
}

void TVekAppClient::Connect()
{
    SendRequest(PN_Connect, WriteConnectRequest(FMeInfo));
}

void TVekAppClient::DisConnect()
{
    FVekClient->DisConnect();
}

void TVekAppClient::FlushSendQueue(int TimeoutMs, std::function<void(bool AllSent)> Done)
{
    FVekClient->Flush(TimeoutMs, std::move(Done));
}

void TVekAppClient::SendData(const QString& AData)
{
    FVekClient->SendData(AData);
}

void TVekAppClient::SendRequest(int Protocol, const QString& Inner)
{
    // Every request passes through here: PackProtocolData wraps the inner JSON text with its
    // protocol number before the transport takes it.
    FVekClient->SendData(PackProtocolData(Protocol, Inner));
}

void TVekAppClient::OnTransportConnect(bool Connected)
{
    FVekClient->DisConnect();
    if (auto handler = FOnConnect)
        handler(Connected);
}

void TVekAppClient::OnLinkRefused(const QString& Reason)
{
    // FLinkRefusal always keeps the latest reason. FShownRefusal suppresses showing the same
    // reason twice in a row, and HandleLoginReply clears it so a later refusal with the same text
    // is shown again.
    FLinkRefusal = Reason;
    if (Reason == FShownRefusal)
        return;
    FShownRefusal = Reason;
    if (auto box = FMessageBox)
        box(QStringLiteral("错误"), Reason);
    else
        qCWarning(lcNet).noquote() << "[TVekAppClient]" << Reason;
}

// --- heartbeat --------------------------------------------------------------------------

// Every received message is stamped, and asking for the local time zone costs glibc a file
// check per call; the offset is read again once a minute, soon enough after a DST change.
double TVekAppClient::LocalNow()
{
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    // Re-read on the first call, when the wall clock has gone backwards, or after more than 60000
    // ms; for example, a check at t = 1000000 holds until t = 1060001.
    if (FOffsetCheckedAt == 0 || utc < FOffsetCheckedAt || utc - FOffsetCheckedAt > 60000) {
        FLocalOffsetMs = qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000;
        FOffsetCheckedAt = utc;
    }
    // Milliseconds divided by 86400000 give days since the Unix epoch, added to
    // UnixEpochDateTimeValue. For example, a +8 h offset adds 28800000 ms, a third of a day.
    return UnixEpochDateTimeValue + double(utc + FLocalOffsetMs) / 86400000.0;
}

void TVekAppClient::SetMonotonicClock(TMonotonicClock Clock)
{
    FMonotonicClock = std::move(Clock);
    // Silence is measured again from the new clock's reading, so FLastHeardMs is never compared
    // with a value taken from the old clock.
    FLastHeardMs = MonotonicNowMs();
}

qint64 TVekAppClient::MonotonicNowMs() const
{
    // An injected clock takes precedence; otherwise the value is the milliseconds elapsed since
    // construction.
    return FMonotonicClock ? FMonotonicClock() : FSteadyClock.elapsed();
}

// HeartbeatDate stays the wall-clock stamp callers read; silence itself is measured on the
// monotonic clock, so a wall clock set back cannot keep a dead link "alive".
void TVekAppClient::StampHeartbeat()
{
    FMeInfo.HeartbeatDate = LocalNow();
    FLastHeardMs = MonotonicNowMs();
}

void TVekAppClient::HeartbeatTick()
{
    // Stopping here and restarting at the end makes the next interval count from the end of this
    // tick, not from when it fired.
    FHeartbeatTimer.stop();
    SendHeartbeat();
    // With a 30-second timeout, last heard at 100000 ms and now 125000 ms, silence is 25000 ms, so
    // the link counts as alive if the transport is connected; at 131000 ms it is reported dead.
    const qint64 silentMs = MonotonicNowMs() - FLastHeardMs;
    const bool alive =
        silentMs < qint64(FHeartbeatTimeoutSeconds) * 1000 && FVekClient->Connected();
    if (auto handler = FOnHeartbeat)
        handler(alive);
    FHeartbeatTimer.start();
}

// --- requests ---------------------------------------------------------------------------

void TVekAppClient::SendHeartbeat()
{
    // The request carries the current local time. A heartbeat reply only restamps, in Dispatch.
    SendRequest(PN_Heartbeat, WriteHeartbeatRequest(FMeInfo, QDateTime::currentDateTime()));
}

void TVekAppClient::GetFriendList()
{
    SendRequest(PN_FriendList, WriteFriendListRequest(FMeInfo));
}

void TVekAppClient::CreateRoom(const QString& vRoomName, const QString& vRoomPwd,
                               const QString& vRoomMark, const QString& vRoomNotice,
                               const QString& vUserID, const QString& vDeptID)
{
    SendRequest(PN_CreateRoom, WriteCreateRoomRequest(FMeInfo, vRoomName, vRoomPwd, vRoomMark,
                                                      vRoomNotice, vUserID, vDeptID));
}

void TVekAppClient::EditRoom(int vRoomID, const QString& vRoomName, const QString& vRoomPwd,
                             const QString& vRoomMark, const QString& vDeptID,
                             const QString& vCreateUser)
{
    SendRequest(PN_EditRoom, WriteEditRoomRequest(vRoomID, vRoomName, vRoomPwd, vRoomMark, vDeptID,
                                                  vCreateUser));
}

void TVekAppClient::DeleteRoom(int vRoomID, const QString& vCreateUser)
{
    SendRequest(PN_DeleteRoom, WriteDeleteRoomRequest(FMeInfo, vRoomID, vCreateUser));
}

void TVekAppClient::EnterRoom(const QString& vDeptID, int vRoomID, const QString& vRoomCreateUser,
                              const QString& vRoomPwd, const QString& vBelong,
                              const QString& vAssistantList)
{
    SendRequest(PN_EnterRoom, WriteEnterRoomRequest(FMeInfo, vDeptID, vRoomID, vRoomCreateUser,
                                                    vRoomPwd, vBelong, vAssistantList));
}

void TVekAppClient::ExitRoom(int vRoomID, const QString& vRoomCreateUser, const QString& vDeptID)
{
    SendRequest(PN_ExitRoom, WriteExitRoomRequest(FMeInfo, vRoomID, vRoomCreateUser, vDeptID));
}

void TVekAppClient::SendMes(const TMessageItem& MessageItem)
{
    SendRequest(PN_RoomMes, WriteRoomMessageRequest(FMeInfo, MessageItem));
}

void TVekAppClient::SendCmd(const TOrderItem& OrderItem)
{
    SendRequest(PN_RoomCmd, WriteRoomCmdRequest(FMeInfo, OrderItem));
}

void TVekAppClient::SendNotice(int RoomID, int NoticeType, const QString& Content)
{
    SendRequest(PN_Notice, WriteNoticeRequest(FMeInfo, RoomID, NoticeType, Content));
}

void TVekAppClient::SetAssistant(int RoomID, const QString& UserID, const QString& DeptId)
{
    // SetAssistant and KickUser share one body writer and differ only in their protocol number.
    SendRequest(PN_SetAssistant, WriteRoomUserRequest(RoomID, UserID, DeptId));
}

void TVekAppClient::KickUser(int RoomID, const QString& UserID, const QString& DeptId)
{
    SendRequest(PN_KickUser, WriteRoomUserRequest(RoomID, UserID, DeptId));
}

void TVekAppClient::ChangeBackList(int RoomID, const QString& BackList, const QString& DeptId)
{
    SendRequest(PN_ChangeBackList, WriteBackListRequest(RoomID, BackList, DeptId));
}

void TVekAppClient::ChangeAssistant(int RoomID, const QString& AssistantList, const QString& DeptId)
{
    SendRequest(PN_ChangeAssistant, WriteAssistantListRequest(RoomID, AssistantList, DeptId));
}

void TVekAppClient::SendImageUploadEnd(int vRoomID, const QString& vMd5FileName)
{
    SendRequest(PN_ImageUploadEnd, WriteImageUploadEndRequest(vRoomID, vMd5FileName));
}

void TVekAppClient::SendIMImageUploadEnd(const QString& vUserID, const QString& vMd5FileName)
{
    SendRequest(PN_IMImageUploadEnd, WriteIMImageUploadEndRequest(FMeInfo, vUserID, vMd5FileName));
}

void TVekAppClient::SendIMMessage(const TMessageItem& MessageItem)
{
    SendRequest(PN_IMMessage, WriteIMMessageRequest(FMeInfo, MessageItem));
}

void TVekAppClient::SendPhoneMessage(const TPhoneMesItem& PhoneMesItem)
{
    SendRequest(PN_PhoneMessage, WritePhoneMessageRequest(FMeInfo, PhoneMesItem));
}

void TVekAppClient::SetNoDisturb(bool IsAllowDisturb)
{
    SendRequest(PN_NoDisturb, WriteNoDisturbRequest(FMeInfo, IsAllowDisturb));
}

void TVekAppClient::DisConnectUser(const QString& UserID, const QString& reason)
{
    SendRequest(PN_DisConnectUser, WriteDisConnectUserRequest(UserID, reason));
}

void TVekAppClient::AddFileShare(const TFileItem& FileItem)
{
    SendRequest(PN_AddFileShare, WriteAddFileShareRequest(FMeInfo, FileItem));
}

void TVekAppClient::EditFileShare(int ID, const QString& FileName, const QString& Pwd,
                                  const QString& Mark)
{
    SendRequest(PN_EditFileShare, WriteEditFileShareRequest(FMeInfo, ID, FileName, Pwd, Mark));
}

void TVekAppClient::DelFileShare(int ID, const QString& SaveName)
{
    SendRequest(PN_DelFileShare, WriteDelFileShareRequest(FMeInfo, ID, SaveName));
}

void TVekAppClient::FileUpEnd(int ID)
{
    SendRequest(PN_FileUpEnd, WriteFileUpEndRequest(FMeInfo, ID));
}

void TVekAppClient::GetShareFileList(const QString& UserID)
{
    // The server answers from its file table; right after a change it needs a moment, so
    // the request waits in the queue without holding the caller.
    FVekClient->SendData(PackProtocolData(PN_ShareFileList, WriteShareFileListRequest(UserID)),
                         FShareFileListDelayMs);
}

void TVekAppClient::GetCmdCms(const QString& expertid, bool IsGetCMs)
{
    SendRequest(PN_CmdCms, WriteCmdCmsRequest(expertid, IsGetCMs));
}

void TVekAppClient::GetBox(int roomid, const QString& operid)
{
    SendRequest(PN_GetBox, WriteGetBoxRequest(roomid, operid));
}

void TVekAppClient::PlayMusic(const TMusicItem& MusicItem)
{
    SendRequest(PN_MusicPlay, WritePlayMusicRequest(FMeInfo, MusicItem));
}

void TVekAppClient::SendMusicPosition(int RoomID, const QString& ToUserID)
{
    // Without a registered state provider, a default-constructed TMusicState is sent.
    const TMusicState state = FMusicState ? FMusicState() : TMusicState();
    SendRequest(PN_MusicPosition,
                WriteMusicPositionRequest(FMeInfo, RoomID, ToUserID, state.FileName, state.PlayType,
                                          state.IsLoop, state.Position));
}

void TVekAppClient::Updateoauth_token(const QString& oauth_token, const QString& oauth_token_secret)
{
    // The tokens are stored on the user's own record before the request is queued, so FMeInfo
    // holds them even before the server answers.
    FMeInfo.oauth_token = oauth_token;
    FMeInfo.oauth_token_secret = oauth_token_secret;
    SendRequest(PN_UpdateOauthToken,
                WriteOauthTokenRequest(FMeInfo, oauth_token, oauth_token_secret));
}

// --- contact directory ------------------------------------------------------------------

TMeInfo* TVekAppClient::AddFriendInfo(std::unique_ptr<TMeInfo> UserInfo)
{
    // The wrappers add no locking of their own; each directory call locks for its own duration,
    // and a returned pointer stays valid until ClearFriendList.
    return FFriendList.Add(std::move(UserInfo));
}

void TVekAppClient::ClearFriendList()
{
    FFriendList.Clear();
}

TMeInfo* TVekAppClient::FindFriendInfoByID(const QString& UserID) const
{
    return FFriendList.FindByID(UserID);
}

TMeInfo* TVekAppClient::FindFriendInfoByNum(const QString& PhoneNum) const
{
    return FFriendList.FindByNum(PhoneNum);
}

int TVekAppClient::FriendCount() const
{
    return FFriendList.Count();
}

TMeInfo* TVekAppClient::GetFriend(int Index) const
{
    return FFriendList.At(Index);
}

int TVekAppClient::GetOnlineUserCountByType(int AUserType) const
{
    return FFriendList.OnlineCountByType(AUserType);
}

// --- dispatch ---------------------------------------------------------------------------
//
// Handlers are copied before they are called: a handler may replace or clear itself (a
// window that closes unsubscribes), which must not destroy the function while it runs.

// Bodies carry private talk, so by default nothing is written; a summary line or the masked
// body only when the area's log asks for it.
void TVekAppClient::TraceReceived(const QString& Data, int Protocol)
{
    // At debug level the body is logged after MaskSecrets; at info level only the protocol number
    // and the length, for example protocol 7 and 120 characters.
    if (lcNet().isDebugEnabled())
        qCDebug(lcNet).noquote() << QStringLiteral("收到数据：") + MaskSecrets(Data);
    else if (lcNet().isInfoEnabled())
        qCInfo(lcNet).noquote() << QStringLiteral("收到数据：protocol %1, %2 characters")
                                       .arg(Protocol)
                                       .arg(Data.size());
}

void TVekAppClient::DoReceiveData(const QString& Data)
{
    // After a timeout every message is only traced and dropped, without restamping the heartbeat,
    // until Login clears the flag.
    if (FIsTimeOut) {
        TraceReceived(Data, 0);
        return;
    }
    // Any arriving message counts as a sign of life, even one that then fails to parse.
    StampHeartbeat();
    TJsonDocument nestedEnvelope;
    TJsonDocument nestedInner;
    // A nonzero depth means a handler has re-entered here while an outer dispatch is still reading
    // the member documents. Nested calls therefore parse into local documents and leave the outer
    // ones untouched.
    const bool nested = FDispatchDepth > 0;
    TJsonDocument& envelopeDoc = nested ? nestedEnvelope : FEnvelopeDoc;
    TJsonDocument& innerDoc = nested ? nestedInner : FInnerDoc;
    int protocol = 0;
    int version = 0;
    QString inner;
    const bool unpacked = UnpackProtocolData(Data, envelopeDoc, protocol, inner, version);
    // The envelope is released as soon as the protocol number and inner text have been taken out
    // of it.
    envelopeDoc.Release();
    TraceReceived(Data, protocol);
    // An envelope that does not unpack, or an inner text that is not a JSON object, is dropped
    // after tracing; a failed unpack is traced with protocol 0.
    if (!unpacked || !innerDoc.ParseObject(inner)) {
        innerDoc.Release();
        return;
    }
    // The guard undoes the depth count and releases the inner document however Dispatch leaves,
    // including by an exception from a handler.
    struct TDepthGuard
    {
        TVekAppClient& Client;
        TJsonDocument& Doc;
        ~TDepthGuard()
        {
            --Client.FDispatchDepth;
            Doc.Release();
        }
    } guard{*this, innerDoc};
    ++FDispatchDepth;
    Dispatch(protocol, innerDoc.Root());
}

void TVekAppClient::Dispatch(int Protocol, const TJsonValue& Data)
{
    switch (Protocol) {
    case PN_Heartbeat:
        StampHeartbeat();
        return;
    case PN_Login:
        HandleLoginReply(Data);
        return;
    case PN_CmdCms:
        HandleCmdCms(Data);
        return;
    case PN_NoDisturb:
        // Only contacts already in the directory are updated; a reply for an unknown user ID is
        // ignored.
        if (TMeInfo* contact = FindFriendInfoByID(Data.GetString(u"userid")))
            contact->NoDisturb = Data.GetBool(u"allowdisturb");
        return;
    case PN_AddFileShare:
    case PN_EditFileShare:
    case PN_DelFileShare:
    case PN_FileUpEnd:
    case PN_ShareFileList:
        DispatchFile(Protocol, Data);
        return;
    case PN_IMMessage:
    case PN_PhoneMessage:
    case PN_FriendList:
    case PN_IMImageUploadEnd:
    case PN_UserState:
    case PN_PhoneSendMes:
    case PN_DisConnectUser:
    case PN_DecreaseCmsCount:
    case PN_AddUserToImUserList:
        DispatchContact(Protocol, Data);
        return;
    // Every number not listed above, unknown ones included, goes to DispatchRoom, whose default
    // case ignores it.
    default:
        DispatchRoom(Protocol, Data);
        return;
    }
}

void TVekAppClient::DispatchRoom(int Protocol, const TJsonValue& Data)
{
    switch (Protocol) {
    case PN_Connect: {
        const bool ok = Data.GetBool(u"ok");
        // A refused connect closes the transport before FOnConnect is told, so the handler already
        // sees the link closed.
        if (!ok)
            FVekClient->DisConnect();
        if (auto handler = FOnConnect)
            handler(ok);
        break;
    }
    case PN_CreateRoom:
        if (auto handler = FOnCreateRoom) {
            // On success the handler takes ownership of a new room; on failure it gets null and
            // the server's error text.
            if (Data.GetBool(u"ok"))
                handler(std::make_unique<TRoomItem>(ReadCreatedRoom(Data)), QString());
            else
                handler(nullptr, Data.GetString(u"errorinfo"));
        }
        break;
    case PN_DeleteRoom:
        if (auto handler = FOnDeleteRoom)
            handler(Data.GetString(u"userid"), Data.GetBool(u"ok"), Data.GetInt(u"roomid"));
        break;
    case PN_EnterRoom:
        if (auto handler = FOnEnterRoom) {
            const QString info = Data.GetString(u"info");
            if (Data.GetBool(u"ok")) {
                TRoomItem room = ReadEnteredRoom(Data);
                handler(std::make_unique<TMeInfo>(ReadEnteredUser(Data)), room, true, info);
            } else {
                TRoomItem room;
                // On failure only the room ID is filled, so the handler can still tell which room
                // refused entry.
                room.RoomID = Data.GetInt(u"roomid");
                handler(nullptr, room, false, info);
            }
        }
        break;
    case PN_RoomMes:
        if (auto handler = FOnRecMes) {
            TMessageItem item = ReadRoomMessage(Data);
            handler(item);
        }
        break;
    case PN_RoomCmd:
        if (auto handler = FOnRecCmd) {
            TOrderItem item = ReadOrderItem(Data);
            handler(item);
        }
        break;
    case PN_Notice:
        if (auto handler = FOnRecNotice)
            handler(Data.GetInt(u"roomid"), Data.GetInt(u"noticetype"), Data.GetString(u"content"));
        break;
    case PN_RoomList:
        for (const TJsonValue entry : Data[u"roomlist"]) {
            // The handler is copied again for each entry, so a handler that clears itself midway
            // stops delivery of the remaining rooms.
            auto handler = FOnAddRoomItem;
            if (!handler)
                break;
            handler(std::make_unique<TRoomItem>(ReadRoomListItem(entry)));
        }
        break;
    case PN_SetAssistant:
        if (auto handler = FOnSetAssistant)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"userid"), Data.GetString(u"deptid"));
        break;
    case PN_RoomUserList:
        if (auto handler = FOnAddRoomUserItem) {
            const bool ok = Data.GetBool(u"ok");
            // The data string is passed only when ok is set; otherwise the handler gets an empty
            // string.
            handler(Data.GetInt(u"roomid"), ok, ok ? Data.GetString(u"data") : QString());
        }
        break;
    case PN_ExitRoom:
        if (auto handler = FOnExitRoom)
            handler(Data.GetInt(u"roomid"), Data.GetInt(u"usertype"), Data.GetInt(u"usercount"),
                    Data.GetString(u"userid"), Data.GetString(u"nickname"));
        break;
    case PN_EditRoom:
        if (auto handler = FOnEditRoom) {
            if (Data.GetBool(u"ok")) {
                const TRoomItem room = ReadEditedRoom(Data);
                // The room lives in this stack frame, so the pointer is valid only for the
                // duration of the handler call.
                handler(&room, QString());
            } else {
                handler(nullptr, Data.GetString(u"errorinfo"));
            }
        }
        break;
    case PN_KickUser:
        if (auto handler = FOnKickUser)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"userid"), Data.GetString(u"deptid"));
        break;
    case PN_ChangeBackList:
        if (auto handler = FOnChangeBackList)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"backlist"), Data.GetString(u"deptid"));
        break;
    case PN_ChangeAssistant:
        if (auto handler = FOnChangeAssistant)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"assistant"),
                    Data.GetString(u"deptid"));
        break;
    case PN_ImageUploadEnd:
        if (auto handler = FOnImageUploadEnd)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"md5filename"));
        break;
    case PN_MusicPlay:
    case PN_MusicPosition:
        if (auto handler = Protocol == PN_MusicPlay ? FOnMusicPlay : FOnMusicPosition) {
            // Play and position messages share one reader, which is passed true for position
            // messages.
            TMusicItem item = ReadMusicItem(Data, Protocol == PN_MusicPosition);
            handler(item);
        }
        break;
    case PN_GetBox:
        if (auto handler = FOnGetBox)
            handler(Data.GetInt(u"roomid"), Data.GetBool(u"ok"), Data.GetString(u"edate"));
        break;
    default:
        break; // reserved, sent-only or unknown numbers
    }
}

void TVekAppClient::DispatchContact(int Protocol, const TJsonValue& Data)
{
    switch (Protocol) {
    case PN_IMMessage:
        if (auto handler = FOnRecImSendMes) {
            TMessageItem item = ReadImMessage(Data);
            handler(item);
        }
        break;
    case PN_PhoneMessage:
        if (auto handler = FOnRecPhoneMes) {
            TPhoneMesItem item;
            item.IsSendOk = Data.GetBool(u"ok");
            item.SMSCount = Data.GetInt(u"smscount");
            // The SMS count is stored on the user's own record as well as being passed to the
            // handler.
            FMeInfo.PhoneMesCount = item.SMSCount;
            handler(item);
        }
        break;
    case PN_FriendList:
        if (auto handler = FOnImFriendList) {
            // The friend list string replaces the one the login reply stored on the user's own
            // record.
            FMeInfo.UserList = Data.GetString(u"friendlist");
            handler(FMeInfo.UserList);
        }
        break;
    case PN_IMImageUploadEnd:
        if (auto handler = FOnIMImageUploadEnd)
            handler(Data.GetString(u"fromuserid"), Data.GetString(u"touserid"),
                    Data.GetString(u"md5filename"));
        break;
    case PN_UserState:
        if (auto handler = FOnUserState)
            handler(Data.GetInt(u"usertype"), Data.GetString(u"userid"),
                    Data.GetString(u"username"), Data.GetBool(u"isonline"));
        break;
    case PN_PhoneSendMes:
        if (auto handler = FOnPhoneSendMes) {
            TPhoneMesItem item;
            item.FromUser = Data.GetString(u"fromuser");
            item.FromNickName = Data.GetString(u"fromnickname");
            item.Content = Data.GetString(u"content");
            item.PhoneNum = Data.GetString(u"phonenum");
            handler(item);
        }
        break;
    case PN_DisConnectUser:
        if (auto handler = FOnDisConnectUser)
            handler(Data.GetString(u"reason"));
        break;
    case PN_DecreaseCmsCount:
        if (auto handler = FOnDecreaseCmsCount) {
            // Each notification lowers the user's own SMS count by one before the handler runs.
            --FMeInfo.PhoneMesCount;
            handler();
        }
        break;
    case PN_AddUserToImUserList:
        if (auto handler = FOnAddUserToImUserList) {
            // A listed contact is updated in place, which keeps the pointers others hold valid;
            // otherwise a new record is added. Either way the handler receives the stored record.
            TMeInfo* contact = FindFriendInfoByID(Data.GetString(u"userid"));
            if (contact)
                ReadContactInto(Data, *contact);
            else
                contact = AddFriendInfo(std::make_unique<TMeInfo>(ReadContact(Data)));
            handler(*contact);
        }
        break;
    default:
        break;
    }
}

void TVekAppClient::DispatchFile(int Protocol, const TJsonValue& Data)
{
    switch (Protocol) {
    case PN_AddFileShare:
        if (auto handler = FOnAddFileShare)
            handler(Data.GetBool(u"ok"), Data.GetInt(u"fileid"));
        break;
    case PN_EditFileShare:
        if (auto handler = FOnEditFileShare)
            handler(Data.GetBool(u"ok"), Data.GetString(u"fileinfo"));
        break;
    case PN_DelFileShare:
        if (auto handler = FOnDelFileShare)
            handler(Data.GetBool(u"ok"), Data.GetInt(u"fileid"));
        break;
    case PN_FileUpEnd:
        if (auto handler = FOnFileUpEnd)
            handler(Data.GetInt(u"fileid"));
        break;
    case PN_ShareFileList:
        if (auto handler = FOnGetFileList)
            handler(Data.GetBool(u"ok"), Data.GetString(u"filelist"));
        break;
    default:
        break;
    }
}

void TVekAppClient::HandleLoginReply(const TJsonValue& Data)
{
    // The login reply counts as a sign of life, clears the suppressed refusal so the next one is
    // shown, and starts the heartbeat timer whatever the error code.
    StampHeartbeat();
    FShownRefusal.clear();
    if (!FHeartbeatTimer.isActive())
        FHeartbeatTimer.start();
    const int errorid = Data.GetInt(u"errorid");
    // Zero means success; only then is the user's own record filled and the friend list requested.
    // Any other code is only passed on to FOnLogin.
    if (errorid == 0) {
        FMeInfo.Deptid = Data.GetString(u"deptid");
        FMeInfo.Belong = Data.GetString(u"belong");
        FMeInfo.UserType = Data.GetInt(u"usertype");
        FMeInfo.IBTeach = Data.GetBool(u"fromuseribteach");
        FMeInfo.IBOperID = Data.GetString(u"iboperid");
        FMeInfo.Vipsdate = Data.GetString(u"vipsdate");
        FMeInfo.Vipedate = Data.GetString(u"vipedate");
        FMeInfo.OnlineTime = Data.GetDouble(u"OnlineTime");
        FMeInfo.Sex = Data.GetInt(u"sex");
        FMeInfo.NickName = Data.GetString(u"nickname");
        FMeInfo.DeptName = Data.GetString(u"deptname");
        FMeInfo.EnumModule = Data.GetString(u"enummodule");
        FMeInfo.PhoneNum = Data.GetString(u"phonenum");
        FMeInfo.UserList = Data.GetString(u"userlist");
        FMeInfo.PhoneMesCount = Data.GetInt(u"phonemescount");
        FMeInfo.oauth_token = Data.GetString(u"oauth_token");
        FMeInfo.oauth_token_secret = Data.GetString(u"oauth_token_secret");
        Fsystemappkey = Data.GetString(u"systemappkey");
        Fsystemappsecret = Data.GetString(u"systemappsecret");
        Fsystemoauth_token = Data.GetString(u"systemoauth_token");
        Fsystemoauth_token_secret = Data.GetString(u"systemoauth_token_secret");
        Fsystemnotice = Data.GetString(u"systemnotice");
        Fdeptnotice = Data.GetString(u"deptnotice");
        Fnotice = Data.GetString(u"fnotice");
        FFtpHost = Data.GetString(u"ftphost");
        FFtpPort = Data.GetInt(u"ftpport");
        FFtpUser = Data.GetString(u"ftpuser");
        FFtpPwd = Data.GetString(u"ftppwd");
        FFtpRootDir = Data.GetString(u"ftprootdir");
        FImageWebRoot = Data.GetString(u"imagewebroot");
        FFileWebRoot = Data.GetString(u"filewebroot");
        Ffriendlistwebroot = Data.GetString(u"friendlistwebroot");
        // Requested after the fields above are stored, since the request is built from FMeInfo.
        GetFriendList();
    }
    if (auto handler = FOnLogin)
        handler(errorid);
}

void TVekAppClient::HandleCmdCms(const TJsonValue& Data)
{
    // On success the expert's waiting flag is cleared and the subscription state stored; an expert
    // not in the directory is ignored.
    if (Data.GetBool(u"ok")) {
        if (TMeInfo* expert = FindFriendInfoByID(Data.GetString(u"expertid"))) {
            expert->IsWaitGetCms = false;
            expert->IsGetCms = Data.GetBool(u"isgetcms");
        }
        return;
    }
    const QString text = QStringLiteral("订阅短信失败咯，请联系管理员！");
    // Without a registered message box, the failure text goes to the network log as a warning.
    if (auto box = FMessageBox)
        box(QStringLiteral("提示"), text);
    else
        qCWarning(lcNet).noquote() << "[TVekAppClient]" << text;
}
