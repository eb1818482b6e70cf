/*
 * Builds the JSON objects that the command-line client prints, one per received event, and strips
 * terminal-control characters from server text before it is printed. Every builder starts from
 * EventJson, which puts the event name under "event" and then inserts the given fields. The other
 * builders map record fields onto lower-case keys. TerminalSafe walks a finished object
 * recursively and passes every key and string value through TerminalText, so a caller applies it
 * once, just before printing.
 */
#include "cli/CliJson.h"

#include "core/RecordJson.h"

#include <QJsonArray>

namespace {

// Line feed and tab are kept because they only break or indent lines. The ranges are C0 (below
// 0x20), DEL and C1 (0x7f to 0x9f), the bidirectional embeddings and overrides (0x202a to 0x202e)
// and the isolates (0x2066 to 0x2069). For example, ESC (0x1b) and U+202E are dropped, while
// U+00A0 is kept because it lies just above 0x9f.
bool IsTerminalControl(char16_t C)
{
    if (C == u'\n' || C == u'\t')
        return false;
    return C < 0x20 || (C >= 0x7f && C <= 0x9f) || (C >= 0x202a && C <= 0x202e) ||
           (C >= 0x2066 && C <= 0x2069);
}

// Recurses through arrays and objects so that nested strings are filtered too. Each array is
// rebuilt element by element into a new array. Numbers, booleans and null pass through unchanged.
QJsonValue TerminalSafeValue(const QJsonValue& Value)
{
    if (Value.isString())
        return TerminalText(Value.toString());
    if (Value.isObject())
        return TerminalSafe(Value.toObject());
    if (Value.isArray()) {
        QJsonArray Out;
        for (const QJsonValue& Item : Value.toArray())
            Out.append(TerminalSafeValue(Item));
        return Out;
    }
    return Value;
}

// Yields the names that ReadImageList finds in a message's image-list text, in the order it
// returns them, as a JSON array.
QJsonArray ImageNames(const QString& ImgData)
{
    return QJsonArray::fromStringList(ReadImageList(ImgData));
}

} // namespace

QString TerminalText(const QString& Text)
{
    QString Out = Text;
    // Works on UTF-16 units. Surrogate halves (0xd800 to 0xdfff) fall in none of the ranges, so
    // characters outside the basic plane survive. For example, "a\x1b[2Jb" becomes "a[2Jb": the
    // sequence loses its ESC and prints as plain text.
    Out.removeIf([](QChar C) { return IsTerminalControl(C.unicode()); });
    return Out;
}

QJsonObject TerminalSafe(const QJsonObject& Object)
{
    QJsonObject Out;
    for (auto It = Object.begin(); It != Object.end(); ++It)
        Out.insert(TerminalText(It.key()), TerminalSafeValue(It.value()));
    return Out;
}

// The fields are inserted after "event", so a field named "event" would overwrite the name.
// QJsonObject keeps its keys sorted, so the printed key order is alphabetical, not the order given
// here.
QJsonObject EventJson(const QString& Name, std::initializer_list<QPair<QString, QJsonValue>> Fields)
{
    QJsonObject O{{"event", Name}};
    for (const auto& [Key, Value] : Fields)
        O.insert(Key, Value);
    return O;
}

// A refused login (non-zero ErrorId) prints only event and errorid. The identity fields appear
// only on success.
QJsonObject LoginJson(int ErrorId, const TMeInfo& Me)
{
    QJsonObject O = EventJson("login", {{"errorid", ErrorId}});
    if (ErrorId == 0) {
        O.insert("userid", Me.UserId);
        O.insert("nickname", Me.NickName);
        O.insert("usertype", Me.UserType);
        O.insert("deptid", Me.Deptid);
        O.insert("deptname", Me.DeptName);
    }
    return O;
}

QJsonObject ContactJson(const TMeInfo& C)
{
    return EventJson("contact", {{"userid", C.UserId},
                                 {"nickname", C.NickName},
                                 {"usertype", C.UserType},
                                 {"deptid", C.Deptid},
                                 {"sex", C.Sex},
                                 {"phonenum", C.PhoneNum},
                                 {"isonline", C.IsOnline}});
}

QJsonObject RoomJson(const TRoomItem& Room)
{
    return EventJson("room", {{"roomid", Room.RoomID},
                              {"deptid", Room.Deptid},
                              {"roomname", Room.RoomName},
                              {"createuser", Room.CreateUser},
                              {"nickname", Room.NickName},
                              {"usercount", Room.UserCount},
                              {"pvisits", Room.PVisits},
                              {"needpwd", Room.NeedPwd},
                              {"isonline", Room.IsCreateUserOnline},
                              {"course", Room.IsHaveCourse()}});
}

// A failed entry carries only roomid, ok and info. On success, a null User gives empty userid and
// nickname.
QJsonObject EnterJson(const TMeInfo* User, const TRoomItem& Room, bool IsOk, const QString& Info)
{
    QJsonObject O = EventJson("enter", {{"roomid", Room.RoomID}, {"ok", IsOk}});
    if (!IsOk) {
        O.insert("info", Info);
        return O;
    }
    O.insert("userid", User ? User->UserId : QString());
    O.insert("nickname", User ? User->NickName : QString());
    O.insert("usercount", Room.UserCount);
    O.insert("notice", Room.Notice);
    return O;
}

// When IsOk is false the member text is not parsed and "members" is an empty array.
QJsonObject MembersJson(int RoomID, bool IsOk, const QString& UserInfoList)
{
    QJsonArray Members;
    if (IsOk)
        for (const TMeInfo& U : ReadRoomUserList(UserInfoList))
            Members.append(QJsonObject{
                {"userid", U.UserId}, {"nickname", U.NickName}, {"usertype", U.UserType}});
    return EventJson("members", {{"roomid", RoomID}, {"ok", IsOk}, {"members", Members}});
}

QJsonObject ExitJson(int RoomID, int UserType, int UserCount, const QString& UserID,
                     const QString& NickName)
{
    return EventJson("exit", {{"roomid", RoomID},
                              {"userid", UserID},
                              {"nickname", NickName},
                              {"usertype", UserType},
                              {"usercount", UserCount}});
}

QJsonObject RoomMessageJson(const TMessageItem& Item)
{
    return EventJson("message", {{"roomid", Item.RoomID},
                                 {"deptid", Item.Deptid},
                                 {"fromuser", Item.FromUser},
                                 {"fromnickname", Item.FromNickName},
                                 {"fromusertype", Item.FromUserType},
                                 {"touser", Item.ToUser},
                                 {"private", Item.IsAlone},
                                 {"history", Item.IsHistory},
                                 {"createdate", Item.CreateDate},
                                 {"content", Item.Content},
                                 {"images", ImageNames(Item.ImgData)}});
}

// "box" is true for any non-zero Flag.
QJsonObject InstructionJson(const TOrderItem& Item)
{
    return EventJson("instruction", {{"roomid", Item.RoomID},
                                     {"deptid", Item.Deptid},
                                     {"fromuser", Item.FromUser},
                                     {"history", Item.IsHistory},
                                     {"box", Item.Flag != 0},
                                     {"createdate", Item.CreateDate},
                                     {"content", Item.Content},
                                     {"hidestr", Item.HideString}});
}

// A talk event carries no room or department fields, unlike RoomMessageJson.
QJsonObject TalkJson(const TMessageItem& Item)
{
    return EventJson("talk", {{"fromuser", Item.FromUser},
                              {"fromnickname", Item.FromNickName},
                              {"touser", Item.ToUser},
                              {"createdate", Item.CreateDate},
                              {"content", Item.Content},
                              {"images", ImageNames(Item.ImgData)}});
}
