/*
 * Serves the account requests of the loopback server: login, heartbeat, contact lists, presence,
 * do-not-disturb, forced log-off and one-to-one talk. The constructor registers one handler per
 * protocol number with TDevServer, and each handler reads the request, works on the accounts held
 * in the server's data and answers with JSON built by TJsonWriter. Presence goes out twice: as
 * online when a login succeeds, and as offline from the server's SessionLeaving signal. Both
 * notices, and do-not-disturb changes, reach only logged-in sessions that list the account among
 * their contacts.
 */
#include "devserver/TDevAccountService.h"

#include "core/DateTimeValue.h"
#include "core/UserType.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"
#include "net/ProtocolNumbers.h"

#include <algorithm>

namespace {

// errorid values that a login reply can carry. Codes not listed here, such as 2, come only from an
// account's LoginError.
enum : int
{
    LE_Ok = 0,
    LE_Elsewhere = 1,
    LE_OldVersion = 4,
    LE_BadCredentials = 5,
    LE_Barred = 6,
};

// Gives the forced-off client time to read the reason before its link closes.
constexpr int ForcedCloseDelayMs = 1000;

// Body for a failed login. It holds only the errorid, with none of the account fields of
// LoginReplyJson.
QString ErrorReply(int ErrorId)
{
    TJsonWriter W;
    W.BeginObject().AddInt(u"errorid", ErrorId).EndObject();
    return W.TakeText();
}

} // namespace

TDevAccountService::TDevAccountService(TDevServer& Server) : FServer(Server)
{
    using namespace std::placeholders;
    // Heartbeat and login are the only handlers registered with false as the third argument. Every
    // other handler dereferences the session's account without a check.
    FServer.Register(PN_Heartbeat, std::bind(&TDevAccountService::OnHeartbeat, this, _1, _2),
                     false);
    FServer.Register(PN_Login, std::bind(&TDevAccountService::OnLogin, this, _1, _2), false);
    FServer.Register(PN_FriendList, std::bind(&TDevAccountService::OnFriendList, this, _1, _2));
    FServer.Register(PN_NoDisturb, std::bind(&TDevAccountService::OnNoDisturb, this, _1, _2));
    FServer.Register(PN_UpdateOauthToken,
                     std::bind(&TDevAccountService::OnUpdateOauthToken, this, _1, _2));
    FServer.Register(PN_DisConnectUser,
                     std::bind(&TDevAccountService::OnDisConnectUser, this, _1, _2));
    FServer.Register(PN_IMMessage, std::bind(&TDevAccountService::OnIMMessage, this, _1, _2));
    FServer.Register(PN_IMImageUploadEnd,
                     std::bind(&TDevAccountService::OnIMImageUploadEnd, this, _1, _2));
    // The receiver is the server itself, so this connection lasts as long as the server does.
    QObject::connect(&FServer, &TDevServer::SessionLeaving, &FServer,
                     [this](TDevSession* Session) { OnSessionLeaving(Session); });
}

int TDevAccountService::CheckLogin(const QString& UserId, const QString& Password,
                                   int Version) const
{
    // The checks run in a fixed order, and the first one that fails decides the answer. A barred
    // account given a wrong password gets 5, not 6. A correct login to an account that is already
    // online gets 1 only after every other check has passed.
    if (Version < FServer.MinClientVersion())
        return LE_OldVersion;
    const TDevAccount* Account = FServer.Data().FindAccount(UserId);
    if (!Account || Account->Password != Password)
        return LE_BadCredentials;
    if (Account->Barred)
        return LE_Barred;
    if (Account->LoginError != LE_Ok)
        return Account->LoginError;
    if (Account->Elsewhere || FServer.IsOnline(Account->UserId))
        return LE_Elsewhere;
    return LE_Ok;
}

QString TDevAccountService::ContactListJson(const TDevAccount& Account) const
{
    TJsonWriter W;
    // Writes one object per contact that ContactsOf returns. isonline is read live at the time of
    // the call, and getcms is always false.
    W.BeginObject().Key(u"userlist").BeginArray();
    for (const TDevAccount* Other : FServer.Data().ContactsOf(Account)) {
        W.BeginObject()
            .AddString(u"userid", Other->UserId)
            .AddString(u"deptid", Other->Deptid)
            .AddInt(u"usertype", Other->UserType)
            .AddInt(u"sex", Other->Sex)
            .AddString(u"nickname", Other->NickName)
            .AddString(u"phonenum", Other->PhoneNum)
            .AddBool(u"isonline", FServer.IsOnline(Other->UserId))
            .AddBool(u"getcms", false)
            .EndObject();
    }
    W.EndArray().EndObject();
    return W.TakeText();
}

int TDevAccountService::ForceOffline(const QString& UserId, const QString& Reason)
{
    TJsonWriter W;
    W.BeginObject().AddString(u"userid", UserId).AddString(u"reason", Reason).EndObject();
    // The list is taken before the loop because the count of connections reached is the return
    // value. A user with no connection gets no message, and the function returns 0.
    const QList<TDevSession*> Targets = FServer.SessionsOf(UserId);
    for (TDevSession* Target : Targets) {
        // Text is read for each target and not taken, because the same body goes to every
        // connection of the user.
        Target->Send(PN_DisConnectUser, W.Text());
        Target->CloseSoon(ForcedCloseDelayMs);
    }
    return int(Targets.size());
}

void TDevAccountService::OnHeartbeat(TDevSession& Session, const TDevRequest&)
{
    TJsonWriter W;
    // The heartbeat reply carries only the server's current time and ignores the request.
    W.BeginObject().AddString(u"datetime", NowDateTimeText()).EndObject();
    Session.Send(PN_Heartbeat, W.Text());
}

void TDevAccountService::OnLogin(TDevSession& Session, const TDevRequest& Request)
{
    // A connection logs in once; a second login on it would let it change identity.
    if (Session.IsLoggedIn()) {
        Session.Send(PN_Login, ErrorReply(LE_Elsewhere));
        return;
    }
    const QString UserId = Request.Data.GetString(u"userid");
    const QString Password = Request.Data.GetString(u"userpwd");
    // The signal is emitted before CheckLogin so that directly connected listeners can refresh the
    // account first. The back office's Watch does this by rereading the account from the database.
    Q_EMIT FServer.LoginRequested(UserId);
    int ErrorId = CheckLogin(UserId, Password, Request.Version);
    // The demo expert gives way to a person logging in as the same account.
    const QList<TDevSession*> Holders = FServer.SessionsOf(UserId);
    if (ErrorId == LE_Elsewhere && !Holders.isEmpty() &&
        std::all_of(Holders.begin(), Holders.end(),
                    [this](TDevSession* Holder) { return FServer.IsStandIn(*Holder); })) {
        for (TDevSession* Holder : Holders)
            Holder->Abort();
        ErrorId = CheckLogin(UserId, Password, Request.Version);
    }
    if (ErrorId != LE_Ok) {
        Session.Send(PN_Login, ErrorReply(ErrorId));
        return;
    }
    // CheckLogin returned LE_Ok, which requires FindAccount to have found the account, so this
    // dereference has an account to point to.
    const TDevAccount& Account = *FServer.Data().FindAccount(UserId);
    Session.SetUserId(Account.UserId);
    Session.Send(PN_Login, LoginReplyJson(Account));
    AnnouncePresence(Account, true);
    Q_EMIT FServer.SessionLoggedIn(&Session);
}

QString TDevAccountService::LoginReplyJson(const TDevAccount& A) const
{
    const TDevData& Data = FServer.Data();
    const TDevDepartment* Dept = Data.FindDepartment(A.Deptid);
    TJsonWriter W;
    // userlist is written as a string holding the whole contact list JSON text, not as a nested
    // array. deptname and deptnotice are empty when the department is unknown.
    W.BeginObject()
        .AddInt(u"errorid", LE_Ok)
        .AddString(u"userid", A.UserId)
        .AddString(u"deptid", A.Deptid)
        .AddString(u"belong", A.Belong)
        .AddInt(u"usertype", A.UserType)
        .AddBool(u"fromuseribteach", A.IBTeach)
        .AddString(u"iboperid", A.IBOperID)
        .AddString(u"vipsdate", A.Vipsdate)
        .AddString(u"vipedate", A.Vipedate)
        .AddDouble(u"OnlineTime", A.OnlineTime)
        .AddInt(u"sex", A.Sex)
        .AddString(u"nickname", A.NickName)
        .AddString(u"deptname", Dept ? Dept->DeptName : QString())
        .AddString(u"enummodule", A.EnumModule)
        .AddString(u"phonenum", A.PhoneNum)
        .AddString(u"userlist", ContactListJson(A))
        .AddInt(u"phonemescount", A.PhoneMesCount)
        .AddString(u"oauth_token", A.OauthToken)
        .AddString(u"oauth_token_secret", A.OauthTokenSecret)
        .AddString(u"deptnotice", Dept ? Dept->Notice : QString())
        .AddString(u"fnotice", A.FNotice)
        .AddInt(u"ftpport", Data.FtpPort());
    // Each server setting is copied under the same key name that Data.Setting is asked for.
    for (const char16_t* Key :
         {u"systemappkey", u"systemappsecret", u"systemoauth_token", u"systemoauth_token_secret",
          u"systemnotice", u"ftphost", u"ftpuser", u"ftppwd", u"ftprootdir", u"imagewebroot",
          u"filewebroot", u"friendlistwebroot"}) {
        const QString Name = QString::fromUtf16(Key);
        W.AddString(Name, Data.Setting(Name));
    }
    W.EndObject();
    return W.TakeText();
}

void TDevAccountService::OnFriendList(TDevSession& Session, const TDevRequest&)
{
    TJsonWriter W;
    W.BeginObject()
        .AddString(u"friendlist", ContactListJson(*FServer.AccountOf(Session)))
        .EndObject();
    Session.Send(PN_FriendList, W.Text());
}

void TDevAccountService::OnNoDisturb(TDevSession& Session, const TDevRequest& Request)
{
    // Only the caller's own state: the userid on the request is not trusted.
    TDevAccount& Me = *FServer.AccountOf(Session);
    // The allowdisturb value is stored in NoDisturb as it is and echoed back. SendToWatchers skips
    // the caller, so only watchers receive the echo.
    Me.NoDisturb = Request.Data.GetBool(u"allowdisturb");
    TJsonWriter W;
    W.BeginObject()
        .AddString(u"deptid", Me.Deptid)
        .AddString(u"userid", Me.UserId)
        .AddBool(u"allowdisturb", Me.NoDisturb)
        .EndObject();
    SendToWatchers(Me, PN_NoDisturb, W.Text());
}

void TDevAccountService::OnUpdateOauthToken(TDevSession& Session, const TDevRequest& Request)
{
    // The caller's own account only, kept in memory for its next login; no reply.
    TDevAccount& Me = *FServer.AccountOf(Session);
    Me.OauthToken = Request.Data.GetString(u"oauth_token");
    Me.OauthTokenSecret = Request.Data.GetString(u"oauth_token_secret");
}

void TDevAccountService::OnDisConnectUser(TDevSession& Session, const TDevRequest& Request)
{
    // Only service and super-admin accounts may force a log-off. Any other caller is ignored
    // without a reply.
    const int Type = FServer.AccountOf(Session)->UserType;
    if (Type != UT_Service && Type != UT_SuperAdmin)
        return;
    // A reason that is empty or only whitespace drops the request. ForceOffline therefore always
    // sends a non-blank reason.
    const QString Reason = Request.Data.GetString(u"reason").trimmed();
    if (Reason.isEmpty())
        return;
    ForceOffline(Request.Data.GetString(u"userid"), Reason);
}

void TDevAccountService::OnIMMessage(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount& Me = *FServer.AccountOf(Session);
    const TDevAccount* To = FServer.Data().FindAccount(Request.Data.GetString(u"touser"));
    // A message to an unknown user is dropped, and the sender gets no echo.
    if (!To)
        return;
    TJsonWriter W;
    W.BeginObject()
        .AddInt(u"fromusertype", Me.UserType)
        .AddString(u"fromuser", Me.UserId)
        .AddString(u"fromnickname", Me.NickName)
        .AddInt(u"tousertype", To->UserType)
        .AddString(u"touser", To->UserId)
        .AddString(u"content", Request.Data.GetString(u"content"))
        .AddString(u"font", Request.Data.GetString(u"font"))
        .AddString(u"imgdata", Request.Data.GetString(u"imgdata"))
        .AddString(u"createdate", NowDateTimeText())
        .EndObject();
    FServer.SendToUser(To->UserId, PN_IMMessage, W.Text());
    // The sender gets its own copy unless it wrote to itself, compared case-insensitively.
    // Example: user "ab" writing to "AB" receives one copy, through SendToUser only.
    if (To->UserId.compare(Me.UserId, Qt::CaseInsensitive) != 0)
        Session.Send(PN_IMMessage, W.Text());
}

void TDevAccountService::OnIMImageUploadEnd(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount& Me = *FServer.AccountOf(Session);
    const QString To = Request.Data.GetString(u"touserid");
    TJsonWriter W;
    W.BeginObject()
        .AddString(u"fromuserid", Me.UserId)
        .AddString(u"touserid", To)
        .AddString(u"md5filename", Request.Data.GetString(u"md5filename"))
        .EndObject();
    FServer.SendToUser(To, PN_IMImageUploadEnd, W.Text());
    // Same echo rule as for talk, but the recipient id is not checked against the accounts, so the
    // sender's copy goes out even when nobody receives the message.
    if (To.compare(Me.UserId, Qt::CaseInsensitive) != 0)
        Session.Send(PN_IMImageUploadEnd, W.Text());
}

void TDevAccountService::OnSessionLeaving(TDevSession* Session)
{
    const TDevAccount* Account = FServer.Data().FindAccount(Session->UserId());
    // Offline is announced only when IsOnline reports the user gone. A user who still has another
    // connection stays shown as online.
    if (Account && !FServer.IsOnline(Account->UserId))
        AnnouncePresence(*Account, false);
}

void TDevAccountService::SendToWatchers(const TDevAccount& Account, int Protocol,
                                        const QString& Inner)
{
    for (TDevSession* Session : FServer.Sessions()) {
        const TDevAccount* Watcher = FServer.AccountOf(*Session);
        // Sessions not yet logged in, sessions already closing, and the account's own sessions are
        // skipped.
        if (!Watcher || Session->IsClosing() || Watcher == &Account)
            continue;
        if (FServer.Data().ContactsOf(*Watcher).contains(&Account))
            Session->Send(Protocol, Inner);
    }
}

void TDevAccountService::AnnouncePresence(const TDevAccount& Account, bool Online)
{
    TJsonWriter W;
    W.BeginObject()
        .AddString(u"userid", Account.UserId)
        .AddString(u"username", Account.NickName)
        .AddBool(u"isonline", Online)
        .AddInt(u"usertype", Account.UserType)
        .EndObject();
    SendToWatchers(Account, PN_UserState, W.Text());
}
