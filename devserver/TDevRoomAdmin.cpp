/*
 * Answers the create, edit and delete room requests. Each handler checks the fields and the
 * sender's rights, and sends a refusal to the sender alone when a check fails. Otherwise it
 * changes the room list kept in the server data and sends the result to the logged-in sessions.
 * Rights come from two helpers: IsAdmin admits customer service and administrators, and MayRun
 * limits customer service to its own department. Deleting a room also tells the room service to
 * drop that room's membership and history.
 */
#include "devserver/TDevRoomAdmin.h"

#include "core/DateTimeValue.h"
#include "core/UserType.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"
#include "devserver/TDevRoomService.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"
#include "net/ProtocolNumbers.h"

#include <QDateTime>

namespace {

// Lengths are counted in QString units; the name and remark are trimmed first, while the password
// is checked exactly as sent.
constexpr int MaxNameLength = 30;
constexpr int MaxPasswordLength = 16;
constexpr int MaxMarkLength = 200;

bool IsAdmin(const TDevAccount& Account)
{
    return Account.UserType == UT_Service || Account.UserType == UT_SuperAdmin;
}

// Customer service runs the rooms of its own department only.
bool MayRun(const TDevAccount& Account, const QString& Deptid)
{
    // Department IDs are compared through SameUserId. An administrator may run any room, and
    // customer service only the rooms of its own department.
    return Account.UserType == UT_SuperAdmin ||
           (Account.UserType == UT_Service && SameUserId(Account.Deptid, Deptid));
}

QString Refusal(const QString& Info)
{
    TJsonWriter W;
    W.BeginObject().AddBool(u"ok", false).AddString(u"errorinfo", Info).EndObject();
    return W.TakeText();
}

QString FieldError(const QString& Name, const QString& Pwd, const QString& Mark)
{
    // An empty name is reported before any over-long field. An empty result means every field
    // passed.
    if (Name.isEmpty())
        return QStringLiteral("互动区名称不能为空！");
    if (Name.size() > MaxNameLength || Pwd.size() > MaxPasswordLength ||
        Mark.size() > MaxMarkLength)
        return QStringLiteral("互动区信息过长！");
    return {};
}

} // namespace

TDevRoomAdmin::TDevRoomAdmin(TDevServer& Server) : FServer(Server)
{
    FServer.Register(PN_CreateRoom,
                     [this](TDevSession& S, const TDevRequest& R) { OnCreateRoom(S, R); });
    FServer.Register(PN_EditRoom,
                     [this](TDevSession& S, const TDevRequest& R) { OnEditRoom(S, R); });
    FServer.Register(PN_DeleteRoom,
                     [this](TDevSession& S, const TDevRequest& R) { OnDeleteRoom(S, R); });
}

void TDevRoomAdmin::OnCreateRoom(TDevSession& Session, const TDevRequest& Request)
{
    const TJsonValue& D = Request.Data;
    const TDevAccount& Me = *FServer.AccountOf(Session);
    const QString Name = D.GetString(u"roomname").trimmed();
    const QString Pwd = D.GetString(u"roompwd");
    const QString Mark = D.GetString(u"roommark").trimmed();
    const QString Deptid = D.GetString(u"deptid").trimmed();
    const TDevAccount* Expert = FServer.Data().FindAccount(D.GetString(u"userid").trimmed());
    QString Error = FieldError(Name, Pwd, Mark);
    // The checks set a single error in turn. Lacking rights overrides any field error. A field
    // error keeps the expert, department and department-rights checks from running. The account
    // named by userid becomes the room's creator and must be an expert.
    if (!IsAdmin(Me))
        Error = QStringLiteral("您没有创建专家课堂的权限！");
    else if (Error.isEmpty() && (!Expert || Expert->UserType != UT_Expert))
        Error = QStringLiteral("专家用户名不存在！");
    else if (Error.isEmpty() && !FServer.Data().FindDepartment(Deptid))
        Error = QStringLiteral("部门ID不存在！");
    else if (Error.isEmpty() && !MayRun(Me, Deptid))
        Error = QStringLiteral("只能在本部门创建专家课堂！");
    if (!Error.isEmpty()) {
        Session.Send(PN_CreateRoom, Refusal(Error));
        return;
    }
    TDevRoom Room;
    // The new ID is one above the highest ID in use across all departments: IDs 3 and 7 give 8,
    // and an empty room list gives 1.
    for (const TDevRoom& Other : FServer.Data().Rooms())
        Room.RoomID = qMax(Room.RoomID, Other.RoomID);
    ++Room.RoomID;
    // The department ID is copied from the stored department record, not from the request text.
    Room.Deptid = FServer.Data().FindDepartment(Deptid)->Deptid;
    Room.RoomName = Name;
    Room.RoomPwd = Pwd;
    Room.Mark = Mark;
    Room.Notice = D.GetString(u"roomnotice");
    Room.CreateUser = Expert->UserId;
    Room.CreateTime = NowDateTimeText();
    Room.WorkUser = Me.UserId;
    FServer.Data().Rooms().append(Room);
    // This broadcast never carries the password itself, only needpwd. The sender gets the same ok
    // reply as everyone else.
    TJsonWriter W;
    W.BeginObject()
        .AddBool(u"ok", true)
        .AddInt(u"roomid", Room.RoomID)
        .AddString(u"roomname", Room.RoomName)
        .AddString(u"createtime", Room.CreateTime)
        .AddString(u"userid", Room.CreateUser)
        .AddString(u"nickname", Expert->NickName)
        .AddBool(u"needpwd", !Room.RoomPwd.isEmpty())
        .AddString(u"roommark", Room.Mark)
        .AddString(u"roomnotice", Room.Notice)
        .AddString(u"roomdeptid", Room.Deptid)
        .AddString(u"workuser", Room.WorkUser)
        .EndObject();
    for (TDevSession* Other : FServer.Sessions())
        if (Other->IsLoggedIn() && !Other->IsClosing())
            Other->Send(PN_CreateRoom, W.Text());
}

void TDevRoomAdmin::OnEditRoom(TDevSession& Session, const TDevRequest& Request)
{
    const TJsonValue& D = Request.Data;
    const TDevAccount& Me = *FServer.AccountOf(Session);
    TDevRoom* Room = FServer.Data().FindRoom(D.GetString(u"deptid"), D.GetInt(u"roomid"));
    const QString Name = D.GetString(u"roomname").trimmed();
    const QString Pwd = D.GetString(u"roompwd");
    const QString Mark = D.GetString(u"roommark").trimmed();
    // A missing room, or a sender who may not run the room's department, replaces any field error.
    // Only the name, password and remark change; the notice, the lists and the creator stay as
    // they were.
    QString Error = FieldError(Name, Pwd, Mark);
    if (!Room)
        Error = QStringLiteral("该专家课堂不存在！");
    else if (!IsAdmin(Me) || !MayRun(Me, Room->Deptid))
        Error = QStringLiteral("您没有编辑该专家课堂的权限！");
    if (!Error.isEmpty()) {
        Session.Send(PN_EditRoom, Refusal(Error));
        return;
    }
    Room->RoomName = Name;
    Room->RoomPwd = Pwd;
    Room->Mark = Mark;
    // Each session with an account gets its own copy of the reply, because the password field
    // depends on the reader's user type.
    for (TDevSession* Other : FServer.Sessions()) {
        const TDevAccount* Reader = FServer.AccountOf(*Other);
        if (!Reader || Other->IsClosing())
            continue;
        // As in the room list, only the staff who edit rooms get to see passwords.
        TJsonWriter W;
        W.BeginObject()
            .AddBool(u"ok", true)
            .AddInt(u"roomid", Room->RoomID)
            .AddString(u"roomname", Room->RoomName)
            .AddBool(u"needpwd", !Room->RoomPwd.isEmpty())
            .AddString(u"roompwd", IsAdmin(*Reader) ? Room->RoomPwd : QString())
            .AddString(u"roommark", Room->Mark)
            .EndObject();
        Other->Send(PN_EditRoom, W.Text());
    }
}

void TDevRoomAdmin::OnDeleteRoom(TDevSession& Session, const TDevRequest& Request)
{
    const TDevAccount& Me = *FServer.AccountOf(Session);
    const int RoomID = Request.Data.GetInt(u"roomid");
    QList<TDevRoom>& Rooms = FServer.Data().Rooms();
    qsizetype Index = -1;
    // The first room with this ID that the sender may run is taken. A room with the same ID in
    // another department is passed over, and a sender without rights finds no room at all.
    for (qsizetype I = 0; I < Rooms.size() && Index < 0; ++I)
        if (Rooms[I].RoomID == RoomID && IsAdmin(Me) && MayRun(Me, Rooms[I].Deptid))
            Index = I;
    // One reply serves both outcomes. When no room was found, ok is false and only the sender
    // hears it.
    TJsonWriter W;
    W.BeginObject()
        .AddBool(u"ok", Index >= 0)
        .AddInt(u"roomid", RoomID)
        .AddString(u"userid", Me.UserId)
        .EndObject();
    if (Index < 0) {
        Session.Send(PN_DeleteRoom, W.Text());
        return;
    }
    // The room's state is forgotten while Rooms[Index] still refers to this room; removing the
    // room first would leave that reference on a shifted element. Members get no exit notice, only
    // the delete broadcast.
    FServer.Rooms().ForgetRoom(Rooms[Index]);
    Rooms.removeAt(Index);
    for (TDevSession* Other : FServer.Sessions())
        if (Other->IsLoggedIn() && !Other->IsClosing())
            Other->Send(PN_DeleteRoom, W.Text());
}
