/*
 * Handles four moderation requests: putting a user out, appointing an assistant, and replacing a
 * room's black list or assistant list. Each handler first resolves the room through ModeratedRoom,
 * which drops the request unless the sender is staff of that room; a refusal gets no reply, only a
 * trace line. An accepted change edits the room's bar-separated list in place and is announced to
 * every logged-in session, not only to room members. Putting a user out also hands the target to
 * the room service, which removes the target's sessions from the room and tells the members who
 * remain.
 */
#include "devserver/TDevModeration.h"

#include "core/UserType.h"
#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"
#include "devserver/TDevRoomService.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSession.h"
#include "net/ProtocolNumbers.h"

namespace {

// A well-formed "|" list: IDs without blanks, "|" after each; a lone "|" is the empty list.
bool IsBarList(const QString& List)
{
    // An empty string and a lone bar both count as the empty list. Otherwise the text must end in
    // a bar, and no ID may carry leading or trailing blanks: "a|b|" passes, while "a|b" and " a|"
    // fail. Doubled bars, as in "a||b|", pass because empty pieces are skipped.
    if (List == QLatin1String("|") || List.isEmpty())
        return true;
    if (!List.endsWith(QLatin1Char('|')))
        return false;
    for (const QString& Id : List.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (Id.trimmed() != Id)
            return false;
    return true;
}

QString UserJson(const TDevRoom& Room, const QString& UserID)
{
    TJsonWriter W;
    // The userid goes out with a trailing bar to match the list format, so "bob" is sent as
    // "bob|".
    W.BeginObject()
        .AddString(u"userid", UserID + QLatin1Char('|'))
        .AddString(u"deptid", Room.Deptid)
        .AddInt(u"roomid", Room.RoomID)
        .EndObject();
    return W.TakeText();
}

QString ListJson(const TDevRoom& Room, const char16_t* Key, const QString& List)
{
    TJsonWriter W;
    W.BeginObject()
        .AddString(Key, List)
        .AddString(u"deptid", Room.Deptid)
        .AddInt(u"roomid", Room.RoomID)
        .EndObject();
    return W.TakeText();
}

} // namespace

TDevModeration::TDevModeration(TDevServer& Server) : FServer(Server)
{
    const auto Bind = [this](void (TDevModeration::*Fn)(TDevSession&, const TDevRequest&)) {
        return [this, Fn](TDevSession& S, const TDevRequest& R) { (this->*Fn)(S, R); };
    };
    FServer.Register(PN_KickUser, Bind(&TDevModeration::OnKickUser));
    FServer.Register(PN_SetAssistant, Bind(&TDevModeration::OnSetAssistant));
    FServer.Register(PN_ChangeBackList, Bind(&TDevModeration::OnChangeBackList));
    FServer.Register(PN_ChangeAssistant, Bind(&TDevModeration::OnChangeAssistant));
}

TDevRoom* TDevModeration::ModeratedRoom(TDevSession& Session, const TDevRequest& Request)
{
    TDevRoom* Room =
        FServer.Data().FindRoom(Request.Data.GetString(u"deptid"), Request.Data.GetInt(u"roomid"));
    const TDevAccount* Me = FServer.AccountOf(Session);
    // Staff means customer service, administrators, the room's creator or anyone on its assistant
    // list. A missing room, an unknown sender and a non-staff sender all end the same way, with no
    // reply.
    if (!Room || !Me || !FServer.Rooms().IsRoomStaff(*Room, *Me)) {
        Q_EMIT FServer.Trace(QStringLiteral("refused moderation from %1").arg(Session.PeerText()));
        return nullptr;
    }
    return Room;
}

void TDevModeration::Announce(int Protocol, const QString& Inner)
{
    for (TDevSession* Other : FServer.Sessions())
        if (Other->IsLoggedIn() && !Other->IsClosing())
            Other->Send(Protocol, Inner);
}

void TDevModeration::OnKickUser(TDevSession& Session, const TDevRequest& Request)
{
    TDevRoom* Room = ModeratedRoom(Session, Request);
    if (!Room)
        return;
    // Only the first ID before a bar is used, so "bob|carl|" targets just "bob".
    const QString UserID = Request.Data.GetString(u"userid").section(QLatin1Char('|'), 0, 0);
    const TDevAccount* Target = FServer.Data().FindAccount(UserID);
    const TDevAccount& Me = *FServer.AccountOf(Session);
    // Staff and the room's own creator are never put out; nobody puts himself out.
    if (!Target || SameUserId(Target->UserId, Me.UserId) ||
        SameUserId(Target->UserId, Room->CreateUser) || Target->UserType == UT_Service ||
        Target->UserType == UT_SuperAdmin)
        return;
    // The target is added to the black list only once; a repeated kick adds nothing to the list
    // but is still announced.
    if (!InBarList(Room->BackList, Target->UserId))
        Room->BackList += Target->UserId + QLatin1Char('|');
    // The announcement reaches every logged-in session, the target's included. PutOut then takes
    // the target's sessions out of the room and sends an exit notice to the members left behind.
    Announce(PN_KickUser, UserJson(*Room, Target->UserId));
    FServer.Rooms().PutOut(*Room, Target->UserId);
}

void TDevModeration::OnSetAssistant(TDevSession& Session, const TDevRequest& Request)
{
    TDevRoom* Room = ModeratedRoom(Session, Request);
    if (!Room)
        return;
    const QString UserID = Request.Data.GetString(u"userid").section(QLatin1Char('|'), 0, 0);
    const TDevAccount* Target = FServer.Data().FindAccount(UserID);
    // Only experts and advisors can be appointed. An unknown user, any other user type, or someone
    // already on the list is dropped silently.
    if (!Target || (Target->UserType != UT_Expert && Target->UserType != UT_Advisor) ||
        InBarList(Room->AssistantList, Target->UserId))
        return;
    Room->AssistantList += Target->UserId + QLatin1Char('|');
    Announce(PN_SetAssistant, UserJson(*Room, Target->UserId));
}

void TDevModeration::OnChangeBackList(TDevSession& Session, const TDevRequest& Request)
{
    TDevRoom* Room = ModeratedRoom(Session, Request);
    const QString List = Request.Data.GetString(u"backlist");
    if (!Room || !IsBarList(List))
        return;
    // The whole list is replaced. Members on the new list who are already inside are not put out;
    // they are only refused at their next entry.
    Room->BackList = List;
    Announce(PN_ChangeBackList, ListJson(*Room, u"backlist", List));
}

void TDevModeration::OnChangeAssistant(TDevSession& Session, const TDevRequest& Request)
{
    TDevRoom* Room = ModeratedRoom(Session, Request);
    const QString List = Request.Data.GetString(u"assistant");
    if (!Room || !IsBarList(List))
        return;
    Room->AssistantList = List;
    Announce(PN_ChangeAssistant, ListJson(*Room, u"assistant", List));
}
