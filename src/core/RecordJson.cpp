/*
 * Turns the server's JSON objects, and the JSON texts embedded in them, into message, order,
 * music, room, user and file records, and writes the picture list back out. Single-record readers
 * copy named keys from a TJsonValue into a fresh record. List readers parse a text with
 * TJsonDocument and hand each object element of a named array to ReadObjectArray, which caps how
 * many are taken. Text that does not parse or has the wrong shape gives an empty result, not an
 * error. ReadChatCommon holds the keys that room and one-to-one messages share.
 */
#include "RecordJson.h"

#include "DebugOutput.h"
#include "json/TJsonWriter.h"

#include <limits>

namespace {

// Calls Read for each object of Root's array Key, up to MaxEntries of them. Anything that is
// not an array yields nothing; a list cut short leaves a line on the debug output.
template <typename TRead>
void ReadObjectArray(const TJsonValue& Root, QStringView Key, int MaxEntries, const char* What,
                     TRead Read)
{
    const TJsonValue list = Root[Key];
    // Only an array goes on; any other value at Key leaves the caller's output as it was.
    if (!list.IsArray())
        return;
    int taken = 0;
    // Non-object elements are skipped without counting toward MaxEntries. With MaxEntries 2, the
    // array [1,{a},{b},{c}] reads {a} and {b}, then logs "cut to its first 2 of 4 entries", since
    // Size counts every element.
    for (const TJsonValue entry : list) {
        if (!entry.IsObject())
            continue;
        // The check runs before Read, so the line is logged only when an object beyond the cap is
        // actually present; a list of exactly MaxEntries objects logs nothing.
        if (taken == MaxEntries) {
            DebugOutput(QStringLiteral("%1 cut to its first %2 of %3 entries")
                            .arg(QLatin1String(What))
                            .arg(MaxEntries)
                            .arg(list.Size()));
            return;
        }
        Read(entry);
        ++taken;
    }
}

void ReadChatCommon(const TJsonValue& Data, TBaseInfoItem& Item)
{
    // ReadOrderItem reads its overlapping keys itself, because it takes neither the sender's type
    // nor the nickname.
    Item.FromUser = Data.GetString(u"fromuser");
    Item.ToUser = Data.GetString(u"touser");
    Item.FromUserType = Data.GetInt(u"fromusertype");
    Item.FromNickName = Data.GetString(u"fromnickname");
    Item.CreateDate = Data.GetString(u"createdate");
    Item.Content = Data.GetString(u"content");
    Item.FontString = Data.GetString(u"font");
}

} // namespace

TMessageItem ReadRoomMessage(const TJsonValue& Data)
{
    TMessageItem item;
    item.RoomID = Data.GetInt(u"roomid");
    item.Deptid = Data.GetString(u"deptid");
    ReadChatCommon(Data, item);
    item.FromUserIBTeach = Data.GetBool(u"fromuseribteach");
    item.ImgData = Data.GetString(u"imgdata");
    item.IsAlone = Data.GetBool(u"isalone");
    item.IsHistory = Data.GetBool(u"Ishistory");
    return item;
}

// No room key is read, so RoomID stays 0, the value TBaseInfoItem gives one-to-one items.
TMessageItem ReadImMessage(const TJsonValue& Data)
{
    TMessageItem item;
    ReadChatCommon(Data, item);
    item.ImgData = Data.GetString(u"imgdata");
    return item;
}

TOrderItem ReadOrderItem(const TJsonValue& Data)
{
    TOrderItem item;
    item.RoomID = Data.GetInt(u"roomid");
    item.Deptid = Data.GetString(u"deptid");
    item.FromUser = Data.GetString(u"fromuser");
    item.CreateDate = Data.GetString(u"createdate");
    item.Content = Data.GetString(u"content");
    item.FontString = Data.GetString(u"font");
    item.HideString = Data.GetString(u"hidestr");
    item.IsHistory = Data.GetBool(u"Ishistory");
    item.Flag = Data.GetInt(u"flag");
    return item;
}

TMusicItem ReadMusicItem(const TJsonValue& Data, bool WithPosition)
{
    TMusicItem item;
    item.RoomID = Data.GetInt(u"roomid");
    item.Deptid = Data.GetString(u"deptid");
    // Music names its sender "userid" and "usertype", not "fromuser" and "fromusertype" as
    // messages do.
    item.FromUserType = Data.GetInt(u"usertype");
    item.FromUser = Data.GetString(u"userid");
    item.FromNickName = Data.GetString(u"fromnickname");
    item.FileName = Data.GetString(u"musicfilename");
    item.PlayType = Data.GetInt(u"musicplaytype");
    item.IsLoop = Data.GetBool(u"isloop");
    if (WithPosition)
        item.Position = Data.GetInt(u"postion");
    return item;
}

TRoomItem ReadRoomListItem(const TJsonValue& Data)
{
    TRoomItem room;
    room.RoomID = Data.GetInt(u"roomid");
    room.RoomName = Data.GetString(u"roomname");
    room.UserCount = Data.GetInt(u"usercount");
    room.CreateTime = Data.GetString(u"createtime");
    // The room list names the owner "createuser" and the department "roomdeptid".
    room.CreateUser = Data.GetString(u"createuser");
    room.NickName = Data.GetString(u"nickname");
    room.NeedPwd = Data.GetBool(u"needpwd");
    room.RoomPwd = Data.GetString(u"roompwd");
    room.Mark = Data.GetString(u"roommark");
    room.Deptid = Data.GetString(u"roomdeptid");
    room.Belong = Data.GetString(u"belong");
    room.BelongName = Data.GetString(u"belongname");
    room.BackList = Data.GetString(u"backlist");
    room.AssistantList = Data.GetString(u"assistantlist");
    room.IsCreateUserOnline = Data.GetBool(u"isonline");
    // The int read is cast to quint32 for storage.
    room.SVBeginTime = quint32(Data.GetInt(u"svbegintime"));
    room.SVEndTime = quint32(Data.GetInt(u"svendtime"));
    room.PVisits = Data.GetInt(u"pvisits");
    return room;
}

TRoomItem ReadCreatedRoom(const TJsonValue& Data)
{
    TRoomItem room;
    room.RoomID = Data.GetInt(u"roomid");
    room.RoomName = Data.GetString(u"roomname");
    room.CreateTime = Data.GetString(u"createtime");
    // A create reply names the owner "userid" rather than "createuser", and also carries the
    // notice and "workuser".
    room.CreateUser = Data.GetString(u"userid");
    room.NickName = Data.GetString(u"nickname");
    room.NeedPwd = Data.GetBool(u"needpwd");
    room.Mark = Data.GetString(u"roommark");
    room.Notice = Data.GetString(u"roomnotice");
    room.Deptid = Data.GetString(u"roomdeptid");
    room.WorkUser = Data.GetString(u"workuser");
    return room;
}

TRoomItem ReadEnteredRoom(const TJsonValue& Data)
{
    TRoomItem room;
    room.RoomID = Data.GetInt(u"roomid");
    room.Deptid = Data.GetString(u"roomdeptid");
    room.Belong = Data.GetString(u"belong");
    room.CreateUser = Data.GetString(u"createuser");
    room.AssistantList = Data.GetString(u"assistantlist");
    room.BackList = Data.GetString(u"backlist");
    // An enter reply sends the notice under "notice", where a create reply uses "roomnotice".
    room.Notice = Data.GetString(u"notice");
    room.IsCreateUserOnline = Data.GetBool(u"isonline");
    room.UserCount = Data.GetInt(u"usercount");
    room.PVisits = Data.GetInt(u"pvisits");
    return room;
}

TMeInfo ReadEnteredUser(const TJsonValue& Data)
{
    TMeInfo user;
    user.UserId = Data.GetString(u"userid");
    // The entering user's name comes from "username", not "nickname".
    user.NickName = Data.GetString(u"username");
    user.UserType = Data.GetInt(u"usertype");
    user.Sex = Data.GetInt(u"sex");
    return user;
}

TRoomItem ReadEditedRoom(const TJsonValue& Data)
{
    TRoomItem room;
    // An edit reply carries only the editable fields; every other field of the returned room keeps
    // its default.
    room.RoomID = Data.GetInt(u"roomid");
    room.RoomName = Data.GetString(u"roomname");
    room.NeedPwd = Data.GetBool(u"needpwd");
    room.RoomPwd = Data.GetString(u"roompwd");
    room.Mark = Data.GetString(u"roommark");
    return room;
}

TMeInfo ReadContact(const TJsonValue& Data)
{
    TMeInfo user;
    // Delegating to ReadContactInto keeps the two readers on the same seven keys.
    ReadContactInto(Data, user);
    return user;
}

void ReadContactInto(const TJsonValue& Data, TMeInfo& Contact)
{
    Contact.UserId = Data.GetString(u"userid");
    Contact.Deptid = Data.GetString(u"deptid");
    Contact.NickName = Data.GetString(u"nickname");
    Contact.Sex = Data.GetInt(u"sex");
    Contact.UserType = Data.GetInt(u"usertype");
    Contact.PhoneNum = Data.GetString(u"phonenum");
    Contact.IsOnline = Data.GetBool(u"isonline");
}

std::vector<std::unique_ptr<TMeInfo>> ReadContactList(const QString& Text, int MaxEntries)
{
    std::vector<std::unique_ptr<TMeInfo>> list;
    TJsonDocument doc;
    if (!doc.ParseObject(Text))
        return list;
    ReadObjectArray(doc.Root(), u"userlist", MaxEntries, "contact list",
                    [&](const TJsonValue& entry) {
                        auto user = std::make_unique<TMeInfo>(ReadContact(entry));
                        // "getcms" is read per list entry on top of what ReadContact reads. Each
                        // contact is owned by its unique_ptr in the returned vector.
                        user->IsGetCms = entry.GetBool(u"getcms");
                        list.push_back(std::move(user));
                    });
    return list;
}

QList<TMeInfo> ReadRoomUserList(const QString& Text, int MaxEntries)
{
    QList<TMeInfo> list;
    TJsonDocument doc;
    if (!doc.ParseObject(Text))
        return list;
    ReadObjectArray(doc.Root(), u"userlist", MaxEntries, "room member list",
                    [&](const TJsonValue& entry) {
                        TMeInfo user;
                        // Members carry no department, phone or online state; the name comes from
                        // "username".
                        user.UserId = entry.GetString(u"userid");
                        user.UserType = entry.GetInt(u"usertype");
                        user.Sex = entry.GetInt(u"sex");
                        user.NickName = entry.GetString(u"username");
                        list.append(user);
                    });
    return list;
}

QStringList ReadImageList(const QString& ImgData)
{
    QStringList names;
    TJsonDocument doc;
    if (!doc.ParseObject(ImgData))
        return names;
    // The largest int is passed as the cap. Empty names are dropped inside Read, after the cap
    // check.
    ReadObjectArray(doc.Root(), u"imagelist", std::numeric_limits<int>::max(), "picture list",
                    [&](const TJsonValue& entry) {
                        QString name = entry.GetString(u"filename");
                        if (!name.isEmpty())
                            names.append(std::move(name));
                    });
    return names;
}

QString WriteImageList(const QStringList& FileNames)
{
    TJsonWriter writer;
    // The object and its array are written even for an empty list, so no pictures give
    // {"imagelist":[]}, which ReadImageList reads back as an empty list.
    writer.BeginObject().Key(u"imagelist").BeginArray();
    for (const QString& name : FileNames)
        writer.BeginObject().AddString(u"filename", name).EndObject();
    writer.EndArray().EndObject();
    return writer.TakeText();
}

QList<TFileItem> ReadFileList(const QString& Text)
{
    QList<TFileItem> files;
    TJsonDocument doc;
    // This text's root is the array itself, so Parse is used instead of ParseObject, and the
    // elements are not checked to be objects.
    if (!doc.Parse(Text) || !doc.Root().IsArray())
        return files;
    for (const TJsonValue entry : doc.Root()) {
        TFileItem file;
        file.ID = entry.GetInt(u"id");
        file.UserId = entry.GetString(u"userid");
        file.FileName = entry.GetString(u"filename");
        // GetInt64 matches the qint64 FileSize field.
        file.FileSize = entry.GetInt64(u"filesize");
        file.SaveName = entry.GetString(u"savename");
        file.Date = entry.GetString(u"date");
        file.Pwd = entry.GetString(u"pwd");
        file.Mark = entry.GetString(u"mark");
        file.IsOk = entry.GetBool(u"isok");
        files.append(file);
    }
    return files;
}

TFileItem ReadFileInfo(const QString& Text)
{
    TFileItem file;
    TJsonDocument doc;
    if (!doc.ParseObject(Text))
        return file;
    const TJsonValue root = doc.Root();
    // The ID comes from "fileid" here, not "id" as in the list; size, save name, owner, date and
    // ok flag stay at their defaults.
    file.ID = root.GetInt(u"fileid");
    file.FileName = root.GetString(u"filename");
    file.Pwd = root.GetString(u"pwd");
    file.Mark = root.GetString(u"mark");
    return file;
}
