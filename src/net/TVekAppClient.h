#pragma once

#include "core/DataUnit.h"
#include "core/TServerSettings.h"
#include "core/json/TJsonReader.h"
#include "net/TFriendList.h"
#include "net/TLinkSecurity.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class TVekClient;

// What the room music player reports for SendMusicPosition. The player lives in a higher
// layer, so the client asks for it through a provider function.
struct TMusicState
{
    QString FileName; // full path or bare name; only the name part is sent
    int PlayType = PT_Stop;
    bool IsLoop = false;
    int Position = 0;
};

// The service client: the one object through which every window talks to the message
// server. It owns the transport, the logged-in user's record (MeInfo) and the contact
// directory, turns each user action into one request envelope, runs the heartbeat and
// dispatches everything the server sends (DoReceiveData) to the events below.
//
// Events. Each event has exactly one handler, a std::function set with Set<EventName>
// (SetOnRecMes, SetOnLogin, ...); setting an empty function removes it. Handlers run on the
// GUI thread, synchronously, one message at a time. Record arguments:
//  - passed by reference (TMessageItem&, ...): the record lives only for the call; copy what
//    you keep;
//  - passed as std::unique_ptr: the handler owns the record;
//  - OnAddUserToImUserList: a record of the contact directory, which keeps owning it; for a
//    user already listed it is that contact's record, updated with the values sent.
// Unless noted, a message whose event has no handler is skipped entirely (nothing parsed,
// no state changed).
//
// Requests never block: they queue the envelope and return; the transport writes it when
// the link is up (at most one message per 100 ms). Results come back as events.
class TVekAppClient : public QObject
{
    Q_OBJECT

public:
    using TOnCreateRoom =
        std::function<void(std::unique_ptr<TRoomItem> RoomItem, const QString& ErrorInfo)>;
    using TOnAddRoomItem = std::function<void(std::unique_ptr<TRoomItem> RoomItem)>;
    using TOnDeleteRoom = std::function<void(const QString& UserID, bool IsOk, int RoomID)>;
    // UserInfo is null when IsOk is false.
    using TOnEnterRoom = std::function<void(std::unique_ptr<TMeInfo> UserInfo, TRoomItem& RoomItem,
                                            bool IsOk, const QString& Info)>;
    using TOnRecNotice = std::function<void(int RoomID, int NoticeType, const QString& Content)>;
    using TOnRecCmd = std::function<void(TOrderItem& OrderItem)>;
    using TOnRecMes = std::function<void(TMessageItem& MessageItem)>;
    using TOnConnect = std::function<void(bool IsOk)>;
    using TOnAddRoomUserItem =
        std::function<void(int RoomID, bool IsOk, const QString& UserInfoList)>;
    using TOnExitRoom = std::function<void(int RoomID, int UserType, int UserCount,
                                           const QString& UserID, const QString& NickName)>;
    // RoomItem is null when the edit failed.
    using TOnEditRoom = std::function<void(const TRoomItem* RoomItem, const QString& ErrorInfo)>;
    using TOnChangeBackList =
        std::function<void(int RoomID, const QString& BackList, const QString& DeptId)>;
    using TOnChangeAssistant =
        std::function<void(int RoomID, const QString& Assistant, const QString& DeptId)>;
    using TOnSetAssistant =
        std::function<void(int RoomID, const QString& UserID, const QString& DeptId)>;
    using TOnKickUser =
        std::function<void(int RoomID, const QString& UserID, const QString& DeptId)>;
    using TOnNotify = std::function<void()>;
    using TOnImageUploadEnd = std::function<void(int RoomID, const QString& MD5)>;
    using TOnLogin = std::function<void(int errorid)>;
    using TOnImFriendList = std::function<void(const QString& FriendList)>;
    using TOnRecPhoneMes = std::function<void(TPhoneMesItem& PhoneMesItem)>;
    using TOnRecImSendMes = std::function<void(TMessageItem& MessageItem)>;
    using TOnIMImageUploadEnd = std::function<void(
        const QString& FromUserID, const QString& ToUserID, const QString& MD5FileName)>;
    using TOnUserState = std::function<void(int UserType, const QString& UserID,
                                            const QString& NickName, bool IsOnline)>;
    using TOnPhoneSendMes = std::function<void(TPhoneMesItem& PhoneMesItem)>;
    using TOnDisConnectUser = std::function<void(const QString& reason)>;
    using TOnHeartbeat = std::function<void(bool IsConnect)>;
    using TOnFileUpEnd = std::function<void(int ID)>;
    using TOnAddFileShare = std::function<void(bool IsOk, int ID)>;
    using TOnGetBox = std::function<void(int RoomID, bool IsOk, const QString& EDate)>;
    using TOnGetFileList = std::function<void(bool IsOk, const QString& FileList)>;
    using TOnEditFileShare = std::function<void(bool IsOk, const QString& FileInfo)>;
    using TOnDelFileShare = std::function<void(bool IsOk, int ID)>;
    using TOnAddUserToImUserList = std::function<void(TMeInfo& UserInfo)>;
    using TOnMusicPlay = std::function<void(TMusicItem& MusicItem)>;
    using TOnMusicPosition = std::function<void(TMusicItem& MusicItem)>;

    // Shows an error box (caption, text). The client links no widgets, so the one box it
    // raises itself goes through this; without a handler the text goes to the debug output.
    using TMessageBoxHandler = std::function<void(const QString& Caption, const QString& Text)>;
    using TMusicStateProvider = std::function<TMusicState()>;

    static constexpr int DefaultHeartbeatIntervalMs = 6000;
    static constexpr int DefaultHeartbeatTimeoutSeconds = 61;
    static constexpr int DefaultShareFileListDelayMs = 1000;
    static constexpr int DefaultFlushTimeoutMs = 2000;
    static constexpr int DefaultPort = TServerSettings::DefaultPort;

    // Server says where the server is and how to speak to it (TVOption.ini [Server], read
    // once by the program); the defaults reach a server on this computer.
    explicit TVekAppClient(QObject* Parent = nullptr, TServerSettings Server = {});
    ~TVekAppClient() override;

    // --- state ---------------------------------------------------------------------------
    TMeInfo& MeInfo() { return FMeInfo; }
    const TMeInfo& MeInfo() const { return FMeInfo; }
    TVekClient& VekClient() { return *FVekClient; }

    const TServerSettings& ServerSettings() const { return FServer; }
    // Takes effect at the next Login.
    void SetServerSettings(const TServerSettings& Settings) { FServer = Settings; }
    // The address of ServerSettings(): Host (default "127.0.0.1"; a host name is resolved
    // too) and Port (default 8821).
    QString Host() const;
    int Port() const;

    bool IsTimeOut() const { return FIsTimeOut; }
    void SetIsTimeOut(bool Value) { FIsTimeOut = Value; }

    // Server settings from the login reply.
    QString FtpHost() const { return FFtpHost; }
    void SetFtpHost(const QString& Value) { FFtpHost = Value; }
    int FtpPort() const { return FFtpPort; }
    void SetFtpPort(int Value) { FFtpPort = Value; }
    QString FtpUser() const { return FFtpUser; }
    void SetFtpUser(const QString& Value) { FFtpUser = Value; }
    QString FtpPwd() const { return FFtpPwd; }
    void SetFtpPwd(const QString& Value) { FFtpPwd = Value; }
    QString FtpRootDir() const { return FFtpRootDir; }
    void SetFtpRootDir(const QString& Value) { FFtpRootDir = Value; }
    QString ImageWebRoot() const { return FImageWebRoot; }
    void SetImageWebRoot(const QString& Value) { FImageWebRoot = Value; }
    QString FileWebRoot() const { return FFileWebRoot; }
    void SetFileWebRoot(const QString& Value) { FFileWebRoot = Value; }
    QString friendlistwebroot() const { return Ffriendlistwebroot; }
    void Setfriendlistwebroot(const QString& Value) { Ffriendlistwebroot = Value; }
    QString systemnotice() const { return Fsystemnotice; }
    void Setsystemnotice(const QString& Value) { Fsystemnotice = Value; }
    QString deptnotice() const { return Fdeptnotice; }
    void Setdeptnotice(const QString& Value) { Fdeptnotice = Value; }
    QString notice() const { return Fnotice; }
    void Setnotice(const QString& Value) { Fnotice = Value; }
    // Microblog application key and the official account's token pair.
    QString systemappkey() const { return Fsystemappkey; }
    QString systemappsecret() const { return Fsystemappsecret; }
    QString systemoauth_token() const { return Fsystemoauth_token; }
    QString systemoauth_token_secret() const { return Fsystemoauth_token_secret; }

    // --- timing, injectable so tests need not wait real minutes ---------------------------
    void SetHeartbeatIntervalMs(int Value) { FHeartbeatTimer.setInterval(Value); }
    int HeartbeatIntervalMs() const { return FHeartbeatTimer.interval(); }
    bool HeartbeatActive() const { return FHeartbeatTimer.isActive(); }
    void SetHeartbeatTimeoutSeconds(int Value) { FHeartbeatTimeoutSeconds = Value; }
    // How long an encrypted link waits for the server's side of the handshake.
    void SetTlsHandshakeTimeoutMs(int Value) { FTlsHandshakeTimeoutMs = Value; }
    // Why the link of the last Login was refused ([Server] Tls and its checks); empty when it
    // was not. The user is shown the reason in a box (SetMessageBoxHandler) once, not at every
    // reconnection attempt that meets the same refusal.
    QString LinkRefusal() const { return FLinkRefusal; }
    void SetShareFileListDelayMs(int Value) { FShareFileListDelayMs = Value; }
    // Milliseconds from any fixed point, never going back; link silence is measured with it
    // so a wall clock set back or forward does not change what counts as silence. Empty
    // restores the steady clock.
    using TMonotonicClock = std::function<qint64()>;
    void SetMonotonicClock(TMonotonicClock Clock);

    void SetMessageBoxHandler(TMessageBoxHandler Handler) { FMessageBox = std::move(Handler); }
    void SetMusicStateProvider(TMusicStateProvider Provider) { FMusicState = std::move(Provider); }

    // --- connection ------------------------------------------------------------------------
    // Clears IsTimeOut, connects when not connected, empties both transport queues and sends
    // the login (10018) with MeInfo's UserId and UserPwd.
    void Login();
    // Registers the logged-in user with the room service (10001).
    void Connect();
    void DisConnect();
    // Calls Done once the requests already made have been written at the usual pace, or
    // TimeoutMs have passed (TVekClient::Flush); AllSent when none is left. Close the link on
    // purpose from Done, so the last requests (leaving the rooms) reach the server.
    void FlushSendQueue(int TimeoutMs, std::function<void(bool AllSent)> Done);
    // Hands a ready envelope text to the transport unchanged.
    void SendData(const QString& AData);

    // --- requests --------------------------------------------------------------------------
    void SendHeartbeat();
    void GetFriendList();
    void CreateRoom(const QString& vRoomName, const QString& vRoomPwd, const QString& vRoomMark,
                    const QString& vRoomNotice, const QString& vUserID, const QString& vDeptID);
    void EditRoom(int vRoomID, const QString& vRoomName, const QString& vRoomPwd,
                  const QString& vRoomMark, const QString& vDeptID, const QString& vCreateUser);
    void DeleteRoom(int vRoomID, const QString& vCreateUser);
    void EnterRoom(const QString& vDeptID, int vRoomID, const QString& vRoomCreateUser,
                   const QString& vRoomPwd, const QString& vBelong, const QString& vAssistantList);
    void ExitRoom(int vRoomID, const QString& vRoomCreateUser, const QString& vDeptID);
    void SendMes(const TMessageItem& MessageItem);
    // Always sends usertype 2, whatever the sender's type.
    void SendCmd(const TOrderItem& OrderItem);
    void SendNotice(int RoomID, int NoticeType, const QString& Content);
    // SetAssistant and KickUser append "|" to the user ID.
    void SetAssistant(int RoomID, const QString& UserID, const QString& DeptId);
    void KickUser(int RoomID, const QString& UserID, const QString& DeptId);
    void ChangeBackList(int RoomID, const QString& BackList, const QString& DeptId);
    void ChangeAssistant(int RoomID, const QString& AssistantList, const QString& DeptId);
    void SendImageUploadEnd(int vRoomID, const QString& vMd5FileName);
    void SendIMImageUploadEnd(const QString& vUserID, const QString& vMd5FileName);
    void SendIMMessage(const TMessageItem& MessageItem);
    // Prefixes the content with "NickName[UserId]:"; pass the bare text.
    void SendPhoneMessage(const TPhoneMesItem& PhoneMesItem);
    // true switches do-not-disturb on.
    void SetNoDisturb(bool IsAllowDisturb);
    void DisConnectUser(const QString& UserID, const QString& reason);
    void AddFileShare(const TFileItem& FileItem);
    void EditFileShare(int ID, const QString& FileName, const QString& Pwd, const QString& Mark);
    void DelFileShare(int ID, const QString& SaveName);
    void FileUpEnd(int ID);
    // Sent one second later (the server needs the pause after a change); returns at once.
    // It keeps its place in the send queue, so requests made after it follow it, and it is
    // dropped with the queue by DisConnect and Login.
    void GetShareFileList(const QString& UserID);
    void GetCmdCms(const QString& expertid, bool IsGetCMs);
    void GetBox(int roomid, const QString& operid);
    void PlayMusic(const TMusicItem& MusicItem);
    void SendMusicPosition(int RoomID, const QString& ToUserID);
    // Also stores both values into MeInfo.
    void Updateoauth_token(const QString& oauth_token, const QString& oauth_token_secret);

    // --- contact directory -----------------------------------------------------------------
    TFriendList& FriendList() { return FFriendList; }
    TMeInfo* AddFriendInfo(std::unique_ptr<TMeInfo> UserInfo);
    void ClearFriendList();
    TMeInfo* FindFriendInfoByID(const QString& UserID) const;
    TMeInfo* FindFriendInfoByNum(const QString& PhoneNum) const;
    int FriendCount() const;
    TMeInfo* GetFriend(int Index) const;
    int GetOnlineUserCountByType(int AUserType) const;

    // --- dispatch --------------------------------------------------------------------------
    // Handles one envelope text from the transport; public so tests can inject messages.
    void DoReceiveData(const QString& Data);

    // --- events ----------------------------------------------------------------------------
    void SetOnCreateRoom(TOnCreateRoom H) { FOnCreateRoom = std::move(H); }
    void SetOnAddRoomItem(TOnAddRoomItem H) { FOnAddRoomItem = std::move(H); }
    void SetOnDeleteRoom(TOnDeleteRoom H) { FOnDeleteRoom = std::move(H); }
    void SetOnEnterRoom(TOnEnterRoom H) { FOnEnterRoom = std::move(H); }
    void SetOnRecNotice(TOnRecNotice H) { FOnRecNotice = std::move(H); }
    void SetOnRecCmd(TOnRecCmd H) { FOnRecCmd = std::move(H); }
    void SetOnRecMes(TOnRecMes H) { FOnRecMes = std::move(H); }
    void SetOnConnect(TOnConnect H) { FOnConnect = std::move(H); }
    void SetOnAddRoomUserItem(TOnAddRoomUserItem H) { FOnAddRoomUserItem = std::move(H); }
    void SetOnExitRoom(TOnExitRoom H) { FOnExitRoom = std::move(H); }
    void SetOnEditRoom(TOnEditRoom H) { FOnEditRoom = std::move(H); }
    void SetOnChangeBackList(TOnChangeBackList H) { FOnChangeBackList = std::move(H); }
    void SetOnChangeAssistant(TOnChangeAssistant H) { FOnChangeAssistant = std::move(H); }
    void SetOnSetAssistant(TOnSetAssistant H) { FOnSetAssistant = std::move(H); }
    void SetOnKickUser(TOnKickUser H) { FOnKickUser = std::move(H); }
    // The server closed the connection.
    void SetOnDisConnect(TOnNotify H) { FOnDisConnect = std::move(H); }
    void SetOnImageUploadEnd(TOnImageUploadEnd H) { FOnImageUploadEnd = std::move(H); }
    // Raised for every login reply, whether or not a handler was set before.
    void SetOnLogin(TOnLogin H) { FOnLogin = std::move(H); }
    void SetOnImFriendList(TOnImFriendList H) { FOnImFriendList = std::move(H); }
    void SetOnRecPhoneMes(TOnRecPhoneMes H) { FOnRecPhoneMes = std::move(H); }
    void SetOnRecImSendMes(TOnRecImSendMes H) { FOnRecImSendMes = std::move(H); }
    void SetOnIMImageUploadEnd(TOnIMImageUploadEnd H) { FOnIMImageUploadEnd = std::move(H); }
    void SetOnUserState(TOnUserState H) { FOnUserState = std::move(H); }
    void SetOnPhoneSendMes(TOnPhoneSendMes H) { FOnPhoneSendMes = std::move(H); }
    void SetOnDisConnectUser(TOnDisConnectUser H) { FOnDisConnectUser = std::move(H); }
    // From the heartbeat timer: false after HeartbeatTimeoutSeconds of silence (measured on
    // the monotonic clock), otherwise the transport's connected state.
    void SetOnHeartbeat(TOnHeartbeat H) { FOnHeartbeat = std::move(H); }
    void SetOnFileUpEnd(TOnFileUpEnd H) { FOnFileUpEnd = std::move(H); }
    void SetOnAddFileShare(TOnAddFileShare H) { FOnAddFileShare = std::move(H); }
    void SetOnGetBox(TOnGetBox H) { FOnGetBox = std::move(H); }
    void SetOnGetFileList(TOnGetFileList H) { FOnGetFileList = std::move(H); }
    void SetOnEditFileShare(TOnEditFileShare H) { FOnEditFileShare = std::move(H); }
    void SetOnDelFileShare(TOnDelFileShare H) { FOnDelFileShare = std::move(H); }
    void SetOnDecreaseCmsCount(TOnNotify H) { FOnDecreaseCmsCount = std::move(H); }
    void SetOnAddUserToImUserList(TOnAddUserToImUserList H)
    {
        FOnAddUserToImUserList = std::move(H);
    }
    void SetOnMusicPlay(TOnMusicPlay H) { FOnMusicPlay = std::move(H); }
    void SetOnMusicPosition(TOnMusicPosition H) { FOnMusicPosition = std::move(H); }

private:
    void SendRequest(int Protocol, const QString& Inner);
    void HeartbeatTick();
    void TraceReceived(const QString& Data, int Protocol);
    void OnTransportConnect(bool Connected);
    void Dispatch(int Protocol, const TJsonValue& Data);
    void DispatchRoom(int Protocol, const TJsonValue& Data);
    void DispatchContact(int Protocol, const TJsonValue& Data);
    void DispatchFile(int Protocol, const TJsonValue& Data);
    void HandleLoginReply(const TJsonValue& Data);
    void OnLinkRefused(const QString& Reason);
    void HandleCmdCms(const TJsonValue& Data);
    void StampHeartbeat();
    double LocalNow();
    qint64 MonotonicNowMs() const;

    std::unique_ptr<TVekClient> FVekClient;
    // Parse buffers reused from one message to the next; a nested call gets its own.
    TJsonDocument FEnvelopeDoc;
    TJsonDocument FInnerDoc;
    int FDispatchDepth = 0;
    qint64 FLocalOffsetMs = 0;
    qint64 FOffsetCheckedAt = 0;
    QElapsedTimer FSteadyClock;
    TMonotonicClock FMonotonicClock;
    qint64 FLastHeardMs = 0; // MonotonicNowMs() when the server was last heard
    TFriendList FFriendList;
    QTimer FHeartbeatTimer;
    TServerSettings FServer;
    int FHeartbeatTimeoutSeconds = DefaultHeartbeatTimeoutSeconds;
    int FTlsHandshakeTimeoutMs = TLinkSecurity::DefaultHandshakeTimeoutMs;
    QString FLinkRefusal;
    QString FShownRefusal; // the refusal last put in a box; cleared once a server answers
    int FShareFileListDelayMs = DefaultShareFileListDelayMs;
    TMessageBoxHandler FMessageBox;
    TMusicStateProvider FMusicState;

    TOnCreateRoom FOnCreateRoom;
    TOnAddRoomItem FOnAddRoomItem;
    TOnDeleteRoom FOnDeleteRoom;
    TOnEnterRoom FOnEnterRoom;
    TOnRecNotice FOnRecNotice;
    TOnRecCmd FOnRecCmd;
    TOnRecMes FOnRecMes;
    TOnConnect FOnConnect;
    TOnAddRoomUserItem FOnAddRoomUserItem;
    TOnExitRoom FOnExitRoom;
    TOnEditRoom FOnEditRoom;
    TOnChangeBackList FOnChangeBackList;
    TOnChangeAssistant FOnChangeAssistant;
    TOnSetAssistant FOnSetAssistant;
    TOnKickUser FOnKickUser;
    TOnNotify FOnDisConnect;
    TOnImageUploadEnd FOnImageUploadEnd;
    TOnLogin FOnLogin;
    TOnImFriendList FOnImFriendList;
    TOnRecPhoneMes FOnRecPhoneMes;
    TOnRecImSendMes FOnRecImSendMes;
    TOnIMImageUploadEnd FOnIMImageUploadEnd;
    TOnUserState FOnUserState;
    TOnPhoneSendMes FOnPhoneSendMes;
    TOnDisConnectUser FOnDisConnectUser;
    TOnHeartbeat FOnHeartbeat;
    TOnFileUpEnd FOnFileUpEnd;
    TOnAddFileShare FOnAddFileShare;
    TOnGetBox FOnGetBox;
    TOnGetFileList FOnGetFileList;
    TOnEditFileShare FOnEditFileShare;
    TOnDelFileShare FOnDelFileShare;
    TOnNotify FOnDecreaseCmsCount;
    TOnAddUserToImUserList FOnAddUserToImUserList;
    TOnMusicPlay FOnMusicPlay;
    TOnMusicPosition FOnMusicPosition;

    QString FFtpPwd;
    int FFtpPort = 0;
    QString FFtpHost;
    QString FFtpUser;
    QString FFtpRootDir;
    QString Fnotice;
    QString Fdeptnotice;
    QString Fsystemnotice;
    QString FImageWebRoot;
    QString FFileWebRoot;
    QString Ffriendlistwebroot;
    bool FIsTimeOut = false;
    TMeInfo FMeInfo;
    QString Fsystemappkey;
    QString Fsystemappsecret;
    QString Fsystemoauth_token;
    QString Fsystemoauth_token_secret;
};

// The process-wide service client. The main window creates it and registers it here; it is
// null before that and after the main window is gone.
TVekAppClient* AppClient();
void SetAppClient(TVekAppClient* Client);
