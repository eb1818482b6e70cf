#include "TVekAppClient.h"

#include "core/DateTimeValue.h"
#include "core/DebugOutput.h"
#include "core/RecordJson.h"
#include "core/TPathInfo.h"
#include "core/json/TJsonWriter.h"
#include "net/ProtocolData.h"
#include "net/ProtocolNumbers.h"
#include "net/TVekClient.h"

namespace {

TVekAppClient* GAppClient = nullptr;


// The name part of a path written with either separator.
QString NamePart(const QString& Path)
{
    const qsizetype cut =
        std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? Path : Path.mid(cut + 1);
}

} // namespace

TVekAppClient* AppClient()
{
    return GAppClient;
}

void SetAppClient(TVekAppClient* Client)
{
    GAppClient = Client;
}

TVekAppClient::TVekAppClient(QObject* Parent, const QString& OptionsFile)
    : QObject(Parent), FVekClient(std::make_unique<TVekClient>()), FOptionsFile(OptionsFile)
{
    FVekClient->SetOnConnectEvent([this](bool Connected) { OnTransportConnect(Connected); });
    FVekClient->SetOnDisConnectEvent([this] {
        if (auto handler = FOnDisConnect)
            handler();
    });
    FVekClient->SetOnReceiveDataSuccessEvent([this](const QString& Data) { DoReceiveData(Data); });
    FHeartbeatTimer.setInterval(DefaultHeartbeatIntervalMs);
    connect(&FHeartbeatTimer, &QTimer::timeout, this, &TVekAppClient::HeartbeatTick);
}

TVekAppClient::~TVekAppClient()
{
    FHeartbeatTimer.stop();
    if (GAppClient == this)
        GAppClient = nullptr;
    FFriendList.Clear();
    FVekClient->DisConnect();
}

TServerSettings TVekAppClient::ServerSettings() const
{
    if (FFixedSettings)
        return *FFixedSettings;
    return TServerSettings::LoadFile(FOptionsFile.isEmpty() ? PathInfo().TVOptionFile()
                                                            : FOptionsFile);
}

QString TVekAppClient::Host() const
{
    return ServerSettings().ConnectHost();
}

int TVekAppClient::Port() const
{
    return ServerSettings().Port;
}

// --- connection -------------------------------------------------------------------------

void TVekAppClient::Login()
{
    FIsTimeOut = false;
    if (!FVekClient->Connected()) {
        const TServerSettings settings = ServerSettings();
        FVekClient->SetCodePage(settings.CodePage.isEmpty() ? TAnsiCodec::DefaultCodePage()
                                                            : settings.CodePage);
        FVekClient->SetMaxMessageBytes(settings.MaxMessageBytes > 0
                                           ? settings.MaxMessageBytes
                                           : TFrameBuffer::DefaultMaxFrameBytes);
        FVekClient->SetHost(settings.ConnectHost());
        FVekClient->SetPort(settings.Port);
        FVekClient->Connect();
    }
    FVekClient->ClearAllData();
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"userpwd", FMeInfo.UserPwd)
        .EndObject();
    SendRequest(PN_Login, w.Text());
}

void TVekAppClient::Connect()
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddInt(u"sex", FMeInfo.Sex)
        .AddString(u"userpwd", FMeInfo.UserPwd)
        .AddInt(u"usertype", FMeInfo.UserType)
        .AddString(u"deptid", FMeInfo.Deptid)
        .EndObject();
    SendRequest(PN_Connect, w.Text());
}

void TVekAppClient::DisConnect()
{
    FVekClient->DisConnect();
}

void TVekAppClient::SendData(const QString& AData)
{
    FVekClient->SendData(AData);
}

void TVekAppClient::SendRequest(int Protocol, const QString& Inner)
{
    FVekClient->SendData(PackProtocolData(Protocol, Inner));
}

void TVekAppClient::OnTransportConnect(bool Connected)
{
    FVekClient->DisConnect();
    if (auto handler = FOnConnect)
        handler(Connected);
}

// --- heartbeat --------------------------------------------------------------------------

// Every received message is stamped, and asking for the local time zone costs glibc a file
// check per call; the offset is read again once a minute, soon enough after a DST change.
double TVekAppClient::LocalNow()
{
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    if (FOffsetCheckedAt == 0 || utc < FOffsetCheckedAt || utc - FOffsetCheckedAt > 60000) {
        FLocalOffsetMs = qint64(QDateTime::currentDateTime().offsetFromUtc()) * 1000;
        FOffsetCheckedAt = utc;
    }
    return UnixEpochDateTimeValue + double(utc + FLocalOffsetMs) / 86400000.0;
}

void TVekAppClient::StampHeartbeat()
{
    FMeInfo.HeartbeatDate = LocalNow();
}

void TVekAppClient::HeartbeatTick()
{
    FHeartbeatTimer.stop();
    SendHeartbeat();
    const qint64 silent = qint64((LocalNow() - FMeInfo.HeartbeatDate) * 86400.0);
    const bool alive = silent < FHeartbeatTimeoutSeconds && FVekClient->Connected();
    if (auto handler = FOnHeartbeat)
        handler(alive);
    FHeartbeatTimer.start();
}

// --- requests ---------------------------------------------------------------------------

void TVekAppClient::SendHeartbeat()
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", FMeInfo.Deptid)
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"datetime", FormatDateTimeText(QDateTime::currentDateTime()))
        .EndObject();
    SendRequest(PN_Heartbeat, w.Text());
}

void TVekAppClient::GetFriendList()
{
    TJsonWriter w;
    w.BeginObject().AddString(u"userid", FMeInfo.UserId).EndObject();
    SendRequest(PN_FriendList, w.Text());
}

void TVekAppClient::CreateRoom(const QString& vRoomName, const QString& vRoomPwd,
                               const QString& vRoomMark, const QString& vRoomNotice,
                               const QString& vUserID, const QString& vDeptID)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"roomname", vRoomName)
        .AddString(u"roompwd", vRoomPwd)
        .AddString(u"userid", vUserID)
        .AddString(u"deptid", vDeptID)
        .AddString(u"roommark", vRoomMark)
        .AddString(u"roomnotice", vRoomNotice)
        .AddString(u"workuser", FMeInfo.UserId)
        .EndObject();
    SendRequest(PN_CreateRoom, w.Text());
}

void TVekAppClient::EditRoom(int vRoomID, const QString& vRoomName, const QString& vRoomPwd,
                             const QString& vRoomMark, const QString& vDeptID,
                             const QString& vCreateUser)
{
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"roomid", vRoomID)
        .AddString(u"roomname", vRoomName)
        .AddString(u"roompwd", vRoomPwd)
        .AddString(u"roommark", vRoomMark)
        .AddString(u"deptid", vDeptID)
        .AddString(u"createuser", vCreateUser)
        .EndObject();
    SendRequest(PN_EditRoom, w.Text());
}

void TVekAppClient::DeleteRoom(int vRoomID, const QString& vCreateUser)
{
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"roomid", vRoomID)
        .AddString(u"deptid", FMeInfo.Deptid)
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"createuser", vCreateUser)
        .EndObject();
    SendRequest(PN_DeleteRoom, w.Text());
}

void TVekAppClient::EnterRoom(const QString& vDeptID, int vRoomID, const QString& vRoomCreateUser,
                              const QString& vRoomPwd, const QString& vBelong,
                              const QString& vAssistantList)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"username", FMeInfo.NickName)
        .AddString(u"userpwd", FMeInfo.UserPwd)
        .AddInt(u"usertype", FMeInfo.UserType)
        .AddString(u"deptid", vDeptID)
        .AddInt(u"sex", FMeInfo.Sex)
        .AddInt(u"roomid", vRoomID)
        .AddString(u"roompwd", vRoomPwd)
        .AddString(u"createuser", vRoomCreateUser)
        .AddString(u"belong", vBelong)
        .AddString(u"assistantlist", vAssistantList)
        .EndObject();
    SendRequest(PN_EnterRoom, w.Text());
}

void TVekAppClient::ExitRoom(int vRoomID, const QString& vRoomCreateUser, const QString& vDeptID)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"nickname", FMeInfo.NickName)
        .AddInt(u"usertype", FMeInfo.UserType)
        .AddInt(u"roomid", vRoomID)
        .AddString(u"deptid", vDeptID)
        .AddString(u"createuser", vRoomCreateUser)
        .EndObject();
    SendRequest(PN_ExitRoom, w.Text());
}

void TVekAppClient::SendMes(const TMessageItem& MessageItem)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", MessageItem.Deptid)
        .AddInt(u"roomid", MessageItem.RoomID)
        .AddInt(u"fromusertype", FMeInfo.UserType)
        .AddBool(u"fromuseribteach", FMeInfo.IBTeach)
        .AddString(u"fromuser", FMeInfo.UserId)
        .AddString(u"fromnickname", FMeInfo.NickName)
        .AddInt(u"tousertype", MessageItem.TouserType)
        .AddString(u"touser", MessageItem.ToUser)
        .AddString(u"content", MessageItem.Content)
        .AddString(u"font", MessageItem.FontString)
        .AddBool(u"isalone", MessageItem.IsAlone)
        .AddString(u"imgdata", MessageItem.ImgData)
        .AddString(u"kuaixun", MessageItem.Kuaixun)
        .AddString(u"goodstype", MessageItem.GoodsType)
        .EndObject();
    SendRequest(PN_RoomMes, w.Text());
}

void TVekAppClient::SendCmd(const TOrderItem& OrderItem)
{
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"roomid", OrderItem.RoomID)
        .AddString(u"deptid", OrderItem.Deptid)
        .AddInt(u"usertype", UT_Expert)
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"fromnickname", FMeInfo.NickName)
        .AddString(u"content", OrderItem.Content)
        .AddString(u"font", OrderItem.FontString)
        .AddString(u"hidestr", OrderItem.HideString)
        .AddString(u"goodstype", OrderItem.GoodsType)
        .EndObject();
    SendRequest(PN_RoomCmd, w.Text());
}

void TVekAppClient::SendNotice(int RoomID, int NoticeType, const QString& Content)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", FMeInfo.Deptid)
        .AddString(u"userid", FMeInfo.UserId)
        .AddInt(u"usertype", FMeInfo.UserType)
        .AddInt(u"roomid", RoomID)
        .AddInt(u"noticetype", NoticeType)
        .AddString(u"content", Content)
        .EndObject();
    SendRequest(PN_Notice, w.Text());
}

void TVekAppClient::SetAssistant(int RoomID, const QString& UserID, const QString& DeptId)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", DeptId)
        .AddString(u"userid", UserID + QLatin1Char('|'))
        .AddInt(u"roomid", RoomID)
        .EndObject();
    SendRequest(PN_SetAssistant, w.Text());
}

void TVekAppClient::KickUser(int RoomID, const QString& UserID, const QString& DeptId)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", DeptId)
        .AddString(u"userid", UserID + QLatin1Char('|'))
        .AddInt(u"roomid", RoomID)
        .EndObject();
    SendRequest(PN_KickUser, w.Text());
}

void TVekAppClient::ChageBackList(int RoomID, const QString& BackList, const QString& DeptId)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", DeptId)
        .AddString(u"backlist", BackList)
        .AddInt(u"roomid", RoomID)
        .EndObject();
    SendRequest(PN_ChageBackList, w.Text());
}

void TVekAppClient::ChageAssistant(int RoomID, const QString& AssistantList, const QString& DeptId)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", DeptId)
        .AddString(u"assistant", AssistantList)
        .AddInt(u"roomid", RoomID)
        .EndObject();
    SendRequest(PN_ChageAssistant, w.Text());
}

void TVekAppClient::SendImageUploadEnd(int vRoomID, const QString& vMd5FileName)
{
    TJsonWriter w;
    w.BeginObject().AddInt(u"roomid", vRoomID).AddString(u"md5filename", vMd5FileName).EndObject();
    SendRequest(PN_ImageUploadEnd, w.Text());
}

void TVekAppClient::SendIMImageUploadEnd(const QString& vUserID, const QString& vMd5FileName)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"fromuserid", FMeInfo.UserId)
        .AddString(u"touserid", vUserID)
        .AddString(u"md5filename", vMd5FileName)
        .EndObject();
    SendRequest(PN_IMImageUploadEnd, w.Text());
}

void TVekAppClient::SendIMMessage(const TMessageItem& MessageItem)
{
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"fromusertype", FMeInfo.UserType)
        .AddString(u"fromuser", FMeInfo.UserId)
        .AddString(u"fromnickname", FMeInfo.NickName)
        .AddInt(u"tousertype", MessageItem.TouserType)
        .AddString(u"touser", MessageItem.ToUser)
        .AddString(u"content", MessageItem.Content)
        .AddString(u"font", MessageItem.FontString)
        .AddString(u"imgdata", MessageItem.ImgData)
        .EndObject();
    SendRequest(PN_IMMessage, w.Text());
}

void TVekAppClient::SendPhoneMessage(const TPhoneMesItem& PhoneMesItem)
{
    const QString content = FMeInfo.NickName + QLatin1Char('[') + FMeInfo.UserId +
                            QStringLiteral("]:") + PhoneMesItem.Content;
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"fromusertype", FMeInfo.UserType)
        .AddString(u"fromuser", FMeInfo.UserId)
        .AddString(u"fromnickname", FMeInfo.NickName)
        .AddString(u"touserlist", PhoneMesItem.ToUserList)
        .AddString(u"content", content)
        .AddBool(u"isontime", PhoneMesItem.IsOnTime)
        .AddString(u"senddate", PhoneMesItem.SendDate)
        .EndObject();
    SendRequest(PN_PhoneMessage, w.Text());
}

void TVekAppClient::SetNoDisturb(bool IsAllowDisturb)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"deptid", FMeInfo.Deptid)
        .AddString(u"userid", FMeInfo.UserId)
        .AddBool(u"allowdisturb", IsAllowDisturb)
        .EndObject();
    SendRequest(PN_NoDisturb, w.Text());
}

void TVekAppClient::DisConnectUser(const QString& UserID, const QString& reason)
{
    TJsonWriter w;
    w.BeginObject().AddString(u"userid", UserID).AddString(u"reason", reason).EndObject();
    SendRequest(PN_DisConnectUser, w.Text());
}

void TVekAppClient::AddFileShare(const TFileItem& FileItem)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"filename", NamePart(FileItem.FileName))
        .AddInt(u"filesize", FileItem.FileSize)
        .AddString(u"savename", FileItem.SaveName)
        .AddString(u"pwd", FileItem.Pwd)
        .AddString(u"mark", FileItem.Mark)
        .AddBool(u"isok", FileItem.IsOk)
        .AddString(u"date", FileItem.Date)
        .EndObject();
    SendRequest(PN_AddFileShare, w.Text());
}

void TVekAppClient::EditFileShare(int ID, const QString& FileName, const QString& Pwd,
                                  const QString& Mark)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddInt(u"fileid", ID)
        .AddString(u"filename", FileName)
        .AddString(u"pwd", Pwd)
        .AddString(u"mark", Mark)
        .EndObject();
    SendRequest(PN_EditFileShare, w.Text());
}

void TVekAppClient::DelFileShare(int ID, const QString& SaveName)
{
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"savename", SaveName)
        .AddInt(u"fileid", ID)
        .EndObject();
    SendRequest(PN_DelFileShare, w.Text());
}

void TVekAppClient::FileUpEnd(int ID)
{
    TJsonWriter w;
    w.BeginObject().AddString(u"userid", FMeInfo.UserId).AddInt(u"fileid", ID).EndObject();
    SendRequest(PN_FileUpEnd, w.Text());
}

void TVekAppClient::GetShareFileList(const QString& UserID)
{
    // The server answers from its file table; right after a change it needs a moment, so
    // the request waits without holding the caller.
    QTimer::singleShot(FShareFileListDelayMs, this, [this, UserID] {
        TJsonWriter w;
        w.BeginObject().AddString(u"userid", UserID).EndObject();
        SendRequest(PN_ShareFileList, w.Text());
    });
}

void TVekAppClient::GetCmdCms(const QString& expertid, bool IsGetCMs)
{
    TJsonWriter w;
    w.BeginObject().AddString(u"expertid", expertid).AddBool(u"isgetcms", IsGetCMs).EndObject();
    SendRequest(PN_CmdCms, w.Text());
}

void TVekAppClient::GetBox(int roomid, const QString& operid)
{
    TJsonWriter w;
    w.BeginObject().AddInt(u"roomid", roomid).AddString(u"operid", operid).EndObject();
    SendRequest(PN_GetBox, w.Text());
}

void TVekAppClient::PlayMusic(const TMusicItem& MusicItem)
{
    TJsonWriter w;
    w.BeginObject()
        .AddInt(u"roomid", MusicItem.RoomID)
        .AddString(u"deptid", MusicItem.Deptid)
        .AddInt(u"usertype", FMeInfo.UserType)
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"fromnickname", FMeInfo.NickName)
        .AddString(u"musicfilename", MusicItem.FileName)
        .AddInt(u"musicplaytype", MusicItem.PlayType)
        .AddBool(u"isloop", MusicItem.IsLoop)
        .EndObject();
    SendRequest(PN_MusicPlay, w.Text());
}

void TVekAppClient::SendMusicPositon(int RoomID, const QString& ToUserID)
{
    const TMusicState state = FMusicState ? FMusicState() : TMusicState();
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"touser", ToUserID)
        .AddInt(u"roomid", RoomID)
        .AddString(u"deptid", FMeInfo.Deptid)
        .AddInt(u"usertype", FMeInfo.UserType)
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"fromnickname", FMeInfo.NickName)
        .AddString(u"musicfilename", NamePart(state.FileName))
        .AddInt(u"musicplaytype", state.PlayType)
        .AddBool(u"isloop", state.IsLoop)
        .AddInt(u"postion", state.Postion)
        .EndObject();
    SendRequest(PN_MusicPositon, w.Text());
}

void TVekAppClient::Updateoauth_token(const QString& oauth_token, const QString& oauth_token_secret)
{
    FMeInfo.oauth_token = oauth_token;
    FMeInfo.oauth_token_secret = oauth_token_secret;
    TJsonWriter w;
    w.BeginObject()
        .AddString(u"userid", FMeInfo.UserId)
        .AddString(u"oauth_token", oauth_token)
        .AddString(u"oauth_token_secret", oauth_token_secret)
        .EndObject();
    SendRequest(PN_UpdateOauthToken, w.Text());
}

// --- contact directory ------------------------------------------------------------------

TMeInfo* TVekAppClient::AddFriendInfo(std::unique_ptr<TMeInfo> UserInfo)
{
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

int TVekAppClient::GetOnlieUserCountByType(int AUserType) const
{
    return FFriendList.OnlineCountByType(AUserType);
}

// --- dispatch ---------------------------------------------------------------------------
//
// Handlers are copied before they are called: a handler may replace or clear itself (a
// window that closes unsubscribes), which must not destroy the function while it runs.

void TVekAppClient::DoReceiveData(const QString& Data)
{
    if (lcQuillon().isDebugEnabled())
        DebugOutput(QStringLiteral("收到数据：") + Data);
    if (FIsTimeOut)
        return;
    StampHeartbeat();
    TJsonDocument nestedEnvelope;
    TJsonDocument nestedInner;
    const bool nested = FDispatchDepth > 0;
    TJsonDocument& envelopeDoc = nested ? nestedEnvelope : FEnvelopeDoc;
    TJsonDocument& innerDoc = nested ? nestedInner : FInnerDoc;
    int protocol = 0;
    int version = 0;
    QString inner;
    const bool unpacked = UnpackProtocolData(Data, envelopeDoc, protocol, inner, version);
    envelopeDoc.Release();
    if (!unpacked || !innerDoc.ParseObject(inner)) {
        innerDoc.Release();
        return;
    }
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
        if (!ok)
            FVekClient->DisConnect();
        if (auto handler = FOnConnect)
            handler(ok);
        break;
    }
    case PN_CreateRoom:
        if (auto handler = FOnCreateRoom) {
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
    case PN_ChageBackList:
        if (auto handler = FOnChageBackList)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"backlist"), Data.GetString(u"deptid"));
        break;
    case PN_ChageAssistant:
        if (auto handler = FOnChageAssistant)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"assistant"),
                    Data.GetString(u"deptid"));
        break;
    case PN_ImageUploadEnd:
        if (auto handler = FOnImageUploadEnd)
            handler(Data.GetInt(u"roomid"), Data.GetString(u"md5filename"));
        break;
    case PN_MusicPlay:
    case PN_MusicPositon:
        if (auto handler = Protocol == PN_MusicPlay ? FOnMusicPlay : FOnMusicPositon) {
            TMusicItem item = ReadMusicItem(Data, Protocol == PN_MusicPositon);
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
            FMeInfo.PhoneMesCount = item.SMSCount;
            handler(item);
        }
        break;
    case PN_FriendList:
        if (auto handler = FOnImFriendList) {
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
            --FMeInfo.PhoneMesCount;
            handler();
        }
        break;
    case PN_AddUserToImUserList:
        if (auto handler = FOnAddUserToImUserList) {
            TMeInfo* contact = AddFriendInfo(std::make_unique<TMeInfo>(ReadContact(Data)));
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
    StampHeartbeat();
    if (!FHeartbeatTimer.isActive())
        FHeartbeatTimer.start();
    const int errorid = Data.GetInt(u"errorid");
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
        GetFriendList();
    }
    if (auto handler = FOnLogin)
        handler(errorid);
}

void TVekAppClient::HandleCmdCms(const TJsonValue& Data)
{
    if (Data.GetBool(u"ok")) {
        if (TMeInfo* expert = FindFriendInfoByID(Data.GetString(u"expertid"))) {
            expert->IsWaitGetCms = false;
            expert->IsGetCms = Data.GetBool(u"isgetcms");
        }
        return;
    }
    const QString text = QStringLiteral("订阅短信失败咯，请联系管理员！");
    if (auto box = FMessageBox)
        box(QStringLiteral("提示"), text);
    else
        DebugOutput(QStringLiteral("[TVekAppClient]") + text);
}
