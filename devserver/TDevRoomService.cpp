/*
 * Keeps the live side of each room: which sessions are inside it and a short history of its posts.
 * Both are held in FStates under a key built from the lower-case department ID and the room ID.
 * Requests that act inside a room go through JoinedRoom, which accepts only a session already in
 * that room, then through a staff check where one is needed. They end in Broadcast or Relay to the
 * room's member sessions, while system notices go to every logged-in session instead. Entry is
 * decided by RefuseEntry, and a closing session is taken out of every room by OnSessionLeaving.
 */
#include "devserver/TDevRoomService.h"

#include "core/DateTimeValue.h"
#include "core/UserType.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"
#include "net/ProtocolNumbers.h"

namespace {

// Notice types 2, 4 and 5 stay within one room, and only type 2 is stored as the room's notice.
// Types 3 and 99 go to every logged-in session.
enum : int
{
    NT_RoomNotice = 2,
    NT_SystemBulletin = 3,
    NT_RoomNotice2 = 4,
    NT_BoxMessage = 5,
    NT_SystemNotice = 99,
};

QString RoomKey(const QString& Deptid, int RoomID)
{
    // The department ID is lower-cased so that "ABC" and "abc" share one state: ("ABC", 5) gives
    // "abc/5".
    return Deptid.toLower() + QLatin1Char('/') + QString::number(RoomID);
}

bool SameUser(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString OkJson(bool Ok)
{
    TJsonWriter W;
    W.BeginObject().AddBool(u"ok", Ok).EndObject();
    return W.TakeText();
}

// The music fields every member gets, with the sender taken from the connection. Only a bare
// file name is passed on: members play it from their own music folder.
void WriteMusicFields(TJsonWriter& W, const TDevRoom& Room, const TDevAccount& From,
                      const TJsonValue& D)
{
    // Both separators are stripped in turn, so "C:\music\a.mp3" and "music/a.mp3" both become
    // "a.mp3".
    const QString Name =
        D.GetString(u"musicfilename").section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    W.AddInt(u"roomid", Room.RoomID)
        .AddString(u"deptid", Room.Deptid)
        .AddInt(u"usertype", From.UserType)
        .AddString(u"userid", From.UserId)
        .AddString(u"fromnickname", From.NickName)
        .AddString(u"musicfilename", Name)
        .AddInt(u"musicplaytype", D.GetInt(u"musicplaytype"))
        .AddBool(u"isloop", D.GetBool(u"isloop"));
}

bool IsPlayType(int Value)
{
    // Play types 0 to 3 are accepted; any other value makes the music handlers drop the request.
    return Value >= 0 && Value <= 3;
}

} // namespace

TDevRoomService::TDevRoomService(TDevServer& Server) : FServer(Server)
{
    using namespace std::placeholders;
    const auto Bind = [this](void (TDevRoomService::*Fn)(TDevSession&, const TDevRequest&)) {
        return std::bind(Fn, this, _1, _2);
    };
    FServer.Register(PN_Connect, Bind(&TDevRoomService::OnConnect));
    FServer.Register(PN_EnterRoom, Bind(&TDevRoomService::OnEnterRoom));
    FServer.Register(PN_ExitRoom, Bind(&TDevRoomService::OnExitRoom));
    FServer.Register(PN_RoomMes, Bind(&TDevRoomService::OnRoomMes));
    FServer.Register(PN_RoomCmd, Bind(&TDevRoomService::OnRoomCmd));
    FServer.Register(PN_Notice, Bind(&TDevRoomService::OnNotice));
    FServer.Register(PN_ImageUploadEnd, Bind(&TDevRoomService::OnImageUploadEnd));
    FServer.Register(PN_MusicPlay, Bind(&TDevRoomService::OnMusicPlay));
    FServer.Register(PN_MusicPosition, Bind(&TDevRoomService::OnMusicPosition));
    // The server object is the connection's context, so the connection ends when the server is
    // destroyed.
    QObject::connect(&FServer, &TDevServer::SessionLeaving, &FServer,
                     [this](TDevSession* Session) { OnSessionLeaving(Session); });
}

TDevRoomService::~TDevRoomService() = default;

QStringList TDevRoomService::MembersOf(const TDevRoom& Room) const
{
    QStringList Result;
    // constFind keeps this const call from creating a state, so a room nobody has entered yields
    // an empty list. Each entry is one session, so a user logged in twice appears twice.
    const auto It = FStates.constFind(RoomKey(Room.Deptid, Room.RoomID));
    if (It != FStates.constEnd())
        for (const TDevSession* Member : It->Members)
            Result << Member->UserId();
    return Result;
}

void TDevRoomService::PostMessage(TDevRoom& Room, const TDevAccount& Account,
                                  const QString& Content, const QString& Font)
{
    TPost Post;
    Post.Protocol = PN_RoomMes;
    Post.FromUser = Account.UserId;
    Post.FromUserType = Account.UserType;
    Post.FromNickName = Account.NickName;
    Post.FromIBTeach = Account.IBTeach;
    Post.Content = Content;
    Post.Font = Font;
    // A post made by the server carries an empty image list. It goes through Relay, so it is also
    // kept in the room's history.
    Post.ImgData = QStringLiteral(R"({"imagelist":[]})");
    Post.CreateDate = NowDateTimeText();
    Relay(Room, Post);
}

void TDevRoomService::PostInstruction(TDevRoom& Room, const TDevAccount& Account,
                                      const QString& Content, const QString& Font,
                                      const QString& HideStr, const QString& GoodsType)
{
    TPost Post;
    Post.Protocol = PN_RoomCmd;
    Post.FromUser = Account.UserId;
    Post.FromUserType = Account.UserType;
    Post.FromNickName = Account.NickName;
    Post.Content = Content;
    Post.Font = Font;
    Post.HideStr = HideStr;
    Post.GoodsType = GoodsType;
    // Flag 1 marks instructions in rooms set for the subscription box, the same rule OnRoomCmd
    // applies.
    Post.Flag = Room.BoxInstructions ? 1 : 0;
    Post.CreateDate = NowDateTimeText();
    Relay(Room, Post);
}

void TDevRoomService::OnConnect(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount& Me = *FServer.AccountOf(Session);
    // The userid in the request must name this connection's own account, compared without case. On
    // a mismatch the client gets ok false and no room list.
    if (!SameUser(Request.Data.GetString(u"userid"), Me.UserId)) {
        Session.Send(PN_Connect, OkJson(false));
        return;
    }
    Session.Send(PN_Connect, OkJson(true));
    TJsonWriter W;
    W.BeginObject().Key(u"roomlist").Raw(RoomListJson(Me)).EndObject();
    // The room list follows the ok reply and is wrapped under a roomlist key.
    Session.Send(PN_RoomList, W.Text());
}

void TDevRoomService::OnEnterRoom(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount& Me = *FServer.AccountOf(Session);
    const int RoomID = Request.Data.GetInt(u"roomid");
    TDevRoom* Room = FServer.Data().FindRoom(Request.Data.GetString(u"deptid"), RoomID);
    const QString Refusal = Room ? RefuseEntry(*Room, Me, Request.Data.GetString(u"roompwd"))
                                 : QStringLiteral("该专家课堂不存在！");
    if (!Refusal.isEmpty()) {
        TJsonWriter W;
        W.BeginObject()
            .AddBool(u"ok", false)
            .AddInt(u"roomid", RoomID)
            .AddString(u"info", Refusal)
            .EndObject();
        Session.Send(PN_EnterRoom, W.Text());
        return;
    }
    // A session is added and PVisits counted only once. Entering again while already inside
    // re-sends the announcement and the lists without counting another visit.
    TRoomState& S = State(*Room);
    if (!S.Members.contains(&Session)) {
        S.Members.append(&Session);
        ++Room->PVisits;
    }
    // The newcomer is already a member, so it hears its own entry and the usercount includes it.
    // It then gets the member list, and the room's history is replayed with Ishistory set to true.
    Broadcast(*Room, PN_EnterRoom, EnteredJson(*Room, Me));
    TJsonWriter W;
    W.BeginObject()
        .AddBool(u"ok", true)
        .AddInt(u"roomid", Room->RoomID)
        .AddString(u"deptid", Room->Deptid)
        .AddString(u"data", MemberListJson(*Room))
        .EndObject();
    Session.Send(PN_RoomUserList, W.Text());
    for (const TPost& Post : S.History)
        Session.Send(Post.Protocol, PostJson(*Room, Post, true));
}

void TDevRoomService::OnExitRoom(TDevSession& Session, const TDevRequest& Request)
{
    if (TDevRoom* Room = JoinedRoom(Session, Request.Data.GetInt(u"roomid"),
                                    Request.Data.GetString(u"deptid"))) {
        // Leave runs before ExitJson, so the usercount already leaves the leaver out. The leaver
        // is no longer a member and does not get the broadcast, hence the separate Send.
        Leave(*Room, Session);
        const QString Text = ExitJson(*Room, *FServer.AccountOf(Session));
        // The leaver hears it too, so a client that closed its window learns the new count.
        Broadcast(*Room, PN_ExitRoom, Text);
        Session.Send(PN_ExitRoom, Text);
    }
}

void TDevRoomService::OnRoomMes(TDevSession& Session, const TDevRequest& Request)
{
    const TJsonValue& D = Request.Data;
    TDevRoom* Room = JoinedRoom(Session, D.GetInt(u"roomid"), D.GetString(u"deptid"));
    if (!Room)
        return;
    // The sender is who this connection logged in as, whatever the request claims.
    const TDevAccount& Me = *FServer.AccountOf(Session);
    TPost Post;
    Post.Protocol = PN_RoomMes;
    Post.FromUser = Me.UserId;
    Post.FromUserType = Me.UserType;
    Post.FromNickName = Me.NickName;
    Post.FromIBTeach = Me.IBTeach;
    // The recipient, image data and isalone flag come from the request. Relay uses isalone and
    // touser to decide who hears the post.
    Post.ToUser = D.GetString(u"touser");
    Post.ToUserType = D.GetInt(u"tousertype");
    Post.Content = D.GetString(u"content");
    Post.Font = D.GetString(u"font");
    Post.ImgData = D.GetString(u"imgdata");
    Post.IsAlone = D.GetBool(u"isalone");
    Post.Kuaixun = D.GetString(u"kuaixun");
    Post.GoodsType = D.GetString(u"goodstype");
    Post.CreateDate = NowDateTimeText();
    Relay(*Room, Post);
}

void TDevRoomService::OnRoomCmd(TDevSession& Session, const TDevRequest& Request)
{
    const TJsonValue& D = Request.Data;
    TDevRoom* Room = JoinedRoom(Session, D.GetInt(u"roomid"), D.GetString(u"deptid"));
    const TDevAccount& Me = *FServer.AccountOf(Session);
    // Only room staff may post instructions; anyone else is dropped without a reply.
    if (!Room || !IsRoomStaff(*Room, Me))
        return;
    TPost Post;
    Post.Protocol = PN_RoomCmd;
    Post.FromUser = Me.UserId;
    Post.FromUserType = Me.UserType;
    Post.FromNickName = Me.NickName;
    Post.Content = D.GetString(u"content");
    Post.Font = D.GetString(u"font");
    Post.HideStr = D.GetString(u"hidestr");
    Post.GoodsType = D.GetString(u"goodstype");
    Post.Flag = Room->BoxInstructions ? 1 : 0;
    Post.CreateDate = NowDateTimeText();
    Relay(*Room, Post);
}

void TDevRoomService::OnNotice(TDevSession& Session, const TDevRequest& Request)
{
    const TJsonValue& D = Request.Data;
    const TDevAccount& Me = *FServer.AccountOf(Session);
    const int Type = D.GetInt(u"noticetype");
    const int RoomID = D.GetInt(u"roomid");
    TJsonWriter W;
    W.BeginObject()
        .AddInt(u"noticetype", Type)
        .AddString(u"content", D.GetString(u"content"))
        .AddInt(u"roomid", RoomID)
        .EndObject();
    // System bulletins need customer service or an administrator, and they go to every logged-in
    // session, not only to room members.
    if (Type == NT_SystemBulletin || Type == NT_SystemNotice) {
        if (Me.UserType != UT_Service && Me.UserType != UT_SuperAdmin)
            return;
        for (TDevSession* Other : FServer.Sessions())
            if (Other->IsLoggedIn() && !Other->IsClosing())
                Other->Send(PN_Notice, W.Text());
        return;
    }
    // Unknown notice types are ignored. A room notice needs a sender who is inside the room and on
    // its staff. Only type 2 replaces the stored Notice that later entrants receive.
    if (Type != NT_RoomNotice && Type != NT_RoomNotice2 && Type != NT_BoxMessage)
        return;
    TDevRoom* Room = JoinedRoom(Session, RoomID, D.GetString(u"deptid"));
    if (!Room || !IsRoomStaff(*Room, Me))
        return;
    if (Type == NT_RoomNotice)
        Room->Notice = D.GetString(u"content");
    Broadcast(*Room, PN_Notice, W.Text());
}

int TDevRoomService::PushNotice(int NoticeType, int RoomID, const QString& Content)
{
    TJsonWriter W;
    W.BeginObject()
        .AddInt(u"noticetype", NoticeType)
        .AddString(u"content", Content)
        .AddInt(u"roomid", RoomID)
        .EndObject();
    int Count = 0;
    // Returns how many sessions the notice was sent to. System types reach every logged-in
    // session. Other types go to each room with this ID in any department; for example, room 5 in
    // two departments with 3 and 2 members gives a count of 5.
    if (NoticeType == NT_SystemBulletin || NoticeType == NT_SystemNotice) {
        for (TDevSession* Other : FServer.Sessions())
            if (Other->IsLoggedIn() && !Other->IsClosing()) {
                Other->Send(PN_Notice, W.Text());
                ++Count;
            }
        return Count;
    }
    for (TDevRoom& Room : FServer.Data().Rooms())
        if (Room.RoomID == RoomID) {
            if (NoticeType == NT_RoomNotice)
                Room.Notice = Content;
            Broadcast(Room, PN_Notice, W.Text());
            Count += int(State(Room).Members.size());
        }
    return Count;
}

void TDevRoomService::PutOut(TDevRoom& Room, const QString& UserId)
{
    const TDevAccount* Who = FServer.Data().FindAccount(UserId);
    // Members is copied because Leave removes entries from the live list while this loop runs.
    // Every session of that user is taken out, and each one gets its own exit broadcast carrying
    // the lowered count.
    const QList<TDevSession*> Members = State(Room).Members;
    for (TDevSession* Member : Members)
        if (SameUser(Member->UserId(), UserId)) {
            Leave(Room, *Member);
            if (Who)
                Broadcast(Room, PN_ExitRoom, ExitJson(Room, *Who));
        }
}

void TDevRoomService::ForgetRoom(const TDevRoom& Room)
{
    // Dropping the state discards both the membership and the history; no exit notice is sent.
    FStates.remove(RoomKey(Room.Deptid, Room.RoomID));
}

void TDevRoomService::OnImageUploadEnd(TDevSession& Session, const TDevRequest& Request)
{
    // No department is passed, so JoinedRoom falls back to the first room with this ID that the
    // session is inside.
    TDevRoom* Room = JoinedRoom(Session, Request.Data.GetInt(u"roomid"), {});
    if (!Room)
        return;
    TJsonWriter W;
    W.BeginObject()
        .AddString(u"md5filename", Request.Data.GetString(u"md5filename"))
        .AddInt(u"roomid", Room->RoomID)
        .EndObject();
    Broadcast(*Room, PN_ImageUploadEnd, W.Text());
}

void TDevRoomService::OnMusicPlay(TDevSession& Session, const TDevRequest& Request)
{
    const TJsonValue& D = Request.Data;
    TDevRoom* Room = JoinedRoom(Session, D.GetInt(u"roomid"), D.GetString(u"deptid"));
    const TDevAccount& Me = *FServer.AccountOf(Session);
    // Starting music is limited to room staff; position updates below can come from any member.
    if (!Room || !IsRoomStaff(*Room, Me) || !IsPlayType(D.GetInt(u"musicplaytype")))
        return;
    TJsonWriter W;
    W.BeginObject();
    WriteMusicFields(W, *Room, Me, D);
    W.EndObject();
    Broadcast(*Room, PN_MusicPlay, W.Text());
}

void TDevRoomService::OnMusicPosition(TDevSession& Session, const TDevRequest& Request)
{
    const TJsonValue& D = Request.Data;
    TDevRoom* Room = JoinedRoom(Session, D.GetInt(u"roomid"), D.GetString(u"deptid"));
    if (!Room || !IsPlayType(D.GetInt(u"musicplaytype")))
        return;
    const QString To = D.GetString(u"touser");
    TJsonWriter W;
    W.BeginObject();
    WriteMusicFields(W, *Room, *FServer.AccountOf(Session), D);
    // The position is clamped to zero or more, and the key keeps the spelling "postion" used in
    // the request. The sender's own session is skipped even when it is logged in as the named
    // user.
    W.AddInt(u"postion", qMax(0, D.GetInt(u"postion"))).EndObject();
    // Only to the named user, and only while that user is in the room.
    for (TDevSession* Member : State(*Room).Members)
        if (Member != &Session && SameUser(Member->UserId(), To) && !Member->IsClosing())
            Member->Send(PN_MusicPosition, W.Text());
}

void TDevRoomService::OnSessionLeaving(TDevSession* Session)
{
    const TDevAccount* Me = FServer.AccountOf(*Session);
    for (TDevRoom& Room : FServer.Data().Rooms()) {
        // Runs for every room the session is in. When the session has no known account, it leaves
        // without an exit notice.
        if (!State(Room).Members.contains(Session))
            continue;
        Leave(Room, *Session);
        if (Me)
            Broadcast(Room, PN_ExitRoom, ExitJson(Room, *Me));
    }
}

QString TDevRoomService::RefuseEntry(const TDevRoom& Room, const TDevAccount& Account,
                                     const QString& Password) const
{
    // The black list is checked first, so it applies to staff as well. Staff, and anyone entering
    // a room without a password, pass next.
    if (InBarList(Room.BackList, Account.UserId))
        return QStringLiteral("您已经被加入该专家课堂的黑名单了！");
    if (Room.RoomPwd.isEmpty() || IsRoomStaff(Room, Account))
        return {};
    // Premium members of the room's organisation, and of any organisation for "0000" rooms,
    // enter without the password, as the client's own entry rules say.
    if (Account.IBTeach && (Account.UserType == UT_Customer || Account.UserType == UT_Advisor)) {
        // Only the first entry of the account's comma-separated Belong counts: "A1, B2" gives
        // "A1", which is compared with case against the room's Belong.
        const QString FirstBelong = Account.Belong.section(QLatin1Char(','), 0, 0).trimmed();
        if (Room.Belong == QLatin1String("0000") || FirstBelong == Room.Belong)
            return {};
    }
    // Otherwise the password must match exactly, so an empty password sent to a locked room fails.
    if (Password != Room.RoomPwd)
        return QStringLiteral("专家课堂密码错误！");
    return {};
}

bool TDevRoomService::IsRoomStaff(const TDevRoom& Room, const TDevAccount& Account) const
{
    // Staff are customer service, administrators, the room's creator (compared without case) and
    // anyone on the assistant list.
    return Account.UserType == UT_Service || Account.UserType == UT_SuperAdmin ||
           SameUser(Room.CreateUser, Account.UserId) ||
           InBarList(Room.AssistantList, Account.UserId);
}

TDevRoom* TDevRoomService::JoinedRoom(TDevSession& Session, int RoomID, const QString& Deptid)
{
    TDevRoom* Found = nullptr;
    for (TDevRoom& Room : FServer.Data().Rooms()) {
        // Only rooms whose member list holds this session qualify. A room whose department also
        // matches is returned at once; otherwise the first joined room with the ID is returned, or
        // null when there is none.
        if (Room.RoomID != RoomID || !State(Room).Members.contains(&Session))
            continue;
        if (Room.Deptid.compare(Deptid, Qt::CaseInsensitive) == 0)
            return &Room;
        if (!Found)
            Found = &Room;
    }
    return Found;
}

TDevRoomService::TRoomState& TDevRoomService::State(const TDevRoom& Room)
{
    // operator[] creates an empty state on first use, so callers can append to it without
    // checking.
    return FStates[RoomKey(Room.Deptid, Room.RoomID)];
}

void TDevRoomService::Leave(TDevRoom& Room, TDevSession& Session)
{
    State(Room).Members.removeAll(&Session);
}

void TDevRoomService::Broadcast(const TDevRoom& Room, int Protocol, const QString& Inner)
{
    // Sends to each member session in list order, the sender included when it is a member.
    for (TDevSession* Member : State(Room).Members)
        Member->Send(Protocol, Inner);
}

void TDevRoomService::Relay(TDevRoom& Room, const TPost& Post)
{
    const QString Text = PostJson(Room, Post, false);
    TRoomState& S = State(Room);
    // A post is private only when isalone is set and a recipient is named. With isalone set but an
    // empty touser, the post goes to the whole room and into the history.
    if (Post.IsAlone && !Post.ToUser.isEmpty()) {
        // A private word inside a room reaches the two people and the staff who watch over
        // the room, never the room at large, and is not replayed to later visitors.
        for (TDevSession* Member : S.Members) {
            const TDevAccount* A = FServer.AccountOf(*Member);
            if (A && (SameUser(A->UserId, Post.FromUser) || SameUser(A->UserId, Post.ToUser) ||
                      A->UserType == UT_Service || A->UserType == UT_SuperAdmin))
                Member->Send(Post.Protocol, Text);
        }
        return;
    }
    for (TDevSession* Member : S.Members)
        Member->Send(Post.Protocol, Text);
    S.History.append(Post);
    // The history keeps the newest HistoryLength public posts, dropping the oldest first.
    while (S.History.size() > HistoryLength)
        S.History.removeFirst();
}

QString TDevRoomService::RoomListJson(const TDevAccount& Viewer) const
{
    // Entry passwords are checked here, not by the client; only the staff who edit rooms
    // get to see them.
    const bool ShowPasswords = Viewer.UserType == UT_Service || Viewer.UserType == UT_SuperAdmin;
    TJsonWriter W;
    W.BeginArray();
    // Builds one object per room in stored order. usercount counts member sessions, and isonline
    // asks the server about the room's creator.
    for (const TDevRoom& Room : FServer.Data().Rooms()) {
        const TDevAccount* Owner = FServer.Data().FindAccount(Room.CreateUser);
        W.BeginObject()
            .AddInt(u"roomid", Room.RoomID)
            .AddString(u"roomname", Room.RoomName)
            .AddInt(u"usercount", MembersOf(Room).size())
            .AddString(u"createtime", Room.CreateTime)
            .AddString(u"createuser", Room.CreateUser)
            .AddString(u"nickname", Owner ? Owner->NickName : QString())
            .AddBool(u"needpwd", !Room.RoomPwd.isEmpty())
            .AddString(u"roompwd", ShowPasswords ? Room.RoomPwd : QString())
            .AddString(u"roommark", Room.Mark)
            .AddString(u"roomdeptid", Room.Deptid)
            .AddString(u"belong", Room.Belong)
            .AddString(u"belongname", Room.BelongName)
            .AddString(u"backlist", Room.BackList)
            .AddString(u"assistantlist", Room.AssistantList)
            .AddString(u"notice", Room.Notice)
            .AddString(u"workuser", Room.WorkUser)
            .AddBool(u"isonline", FServer.IsOnline(Room.CreateUser))
            .AddInt(u"svbegintime", Room.SVBeginTime)
            .AddInt(u"svendtime", Room.SVEndTime)
            .AddInt(u"pvisits", Room.PVisits)
            .EndObject();
    }
    W.EndArray();
    return W.TakeText();
}

QString TDevRoomService::MemberListJson(const TDevRoom& Room) const
{
    TJsonWriter W;
    W.BeginObject().Key(u"userlist").BeginArray();
    for (const QString& Id : MembersOf(Room)) {
        const TDevAccount* A = FServer.Data().FindAccount(Id);
        // Member sessions whose user has no account are skipped.
        if (!A)
            continue;
        W.BeginObject()
            .AddString(u"userid", A->UserId)
            .AddInt(u"usertype", A->UserType)
            .AddInt(u"sex", A->Sex)
            .AddString(u"username", A->NickName)
            .EndObject();
    }
    W.EndArray().EndObject();
    return W.TakeText();
}

QString TDevRoomService::EnteredJson(const TDevRoom& Room, const TDevAccount& Who) const
{
    TJsonWriter W;
    W.BeginObject()
        .AddBool(u"ok", true)
        .AddString(u"info", QString())
        .AddString(u"userid", Who.UserId)
        .AddString(u"username", Who.NickName)
        .AddInt(u"usertype", Who.UserType)
        .AddInt(u"sex", Who.Sex)
        .AddInt(u"roomid", Room.RoomID)
        .AddString(u"roomdeptid", Room.Deptid)
        .AddString(u"belong", Room.Belong)
        .AddString(u"createuser", Room.CreateUser)
        .AddString(u"assistantlist", Room.AssistantList)
        .AddString(u"backlist", Room.BackList)
        .AddString(u"notice", Room.Notice)
        .AddBool(u"isonline", FServer.IsOnline(Room.CreateUser))
        .AddInt(u"usercount", MembersOf(Room).size())
        .AddInt(u"pvisits", Room.PVisits)
        .EndObject();
    return W.TakeText();
}

QString TDevRoomService::ExitJson(const TDevRoom& Room, const TDevAccount& Who) const
{
    TJsonWriter W;
    // usercount is taken when the text is built, so callers build it after Leave to report the
    // lowered count.
    W.BeginObject()
        .AddInt(u"usertype", Who.UserType)
        .AddInt(u"usercount", MembersOf(Room).size())
        .AddString(u"userid", Who.UserId)
        .AddString(u"nickname", Who.NickName)
        .AddInt(u"roomid", Room.RoomID)
        .AddString(u"deptid", Room.Deptid)
        .EndObject();
    return W.TakeText();
}

QString TDevRoomService::PostJson(const TDevRoom& Room, const TPost& Post, bool IsHistory) const
{
    TJsonWriter W;
    W.BeginObject()
        .AddInt(u"roomid", Room.RoomID)
        .AddString(u"deptid", Room.Deptid)
        .AddString(u"fromuser", Post.FromUser)
        .AddString(u"createdate", Post.CreateDate)
        .AddString(u"content", Post.Content)
        .AddString(u"font", Post.Font)
        .AddString(u"goodstype", Post.GoodsType)
        .AddBool(u"Ishistory", IsHistory);
    // Instructions carry hidestr and flag. Messages carry the sender's type and nickname and the
    // private-message fields instead. Ishistory tells replayed posts apart from live ones.
    if (Post.Protocol == PN_RoomCmd) {
        W.AddString(u"hidestr", Post.HideStr).AddInt(u"flag", Post.Flag);
    } else {
        W.AddInt(u"fromusertype", Post.FromUserType)
            .AddBool(u"fromuseribteach", Post.FromIBTeach)
            .AddString(u"fromnickname", Post.FromNickName)
            .AddString(u"touser", Post.ToUser)
            .AddInt(u"tousertype", Post.ToUserType)
            .AddString(u"imgdata", Post.ImgData)
            .AddBool(u"isalone", Post.IsAlone)
            .AddString(u"kuaixun", Post.Kuaixun);
    }
    W.EndObject();
    return W.TakeText();
}
