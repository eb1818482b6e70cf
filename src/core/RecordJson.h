#pragma once

#include "DataUnit.h"
#include "json/TJsonReader.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

// Reading the domain records from the server's JSON objects, and the small JSON documents
// that travel inside them as text. Each reader takes exactly the keys its message carries;
// missing keys leave the field at zero, false or empty.

// Room message (10006).
TMessageItem ReadRoomMessage(const TJsonValue& Data);
// One-to-one message (10019).
TMessageItem ReadImMessage(const TJsonValue& Data);
// Trading instruction (10007). The sender's name and type are never taken from it.
TOrderItem ReadOrderItem(const TJsonValue& Data);
// Room music (10035); WithPosition also reads "postion" (10037).
TMusicItem ReadMusicItem(const TJsonValue& Data, bool WithPosition);

// One element of the room list (10009).
TRoomItem ReadRoomListItem(const TJsonValue& Data);
// The room of a successful create reply (10002).
TRoomItem ReadCreatedRoom(const TJsonValue& Data);
// The room and the entering user of a successful enter reply (10005).
TRoomItem ReadEnteredRoom(const TJsonValue& Data);
TMeInfo ReadEnteredUser(const TJsonValue& Data);
// The room of a successful edit reply (10013).
TRoomItem ReadEditedRoom(const TJsonValue& Data);

// Conversion rules for every text below, decided here once: a user ID or name sent as a
// number reads as that number's text ("userid":123 is "123"); a number or flag sent as text
// reads as its value ("usertype":"2" is 2, "isonline":"true" is true); a list is read only
// from a JSON array, and an element that is not an object is skipped.

// A contact pushed singly (10034): userid, deptid, nickname, sex, usertype, phonenum,
// isonline. ReadContactInto writes just those fields, so a contact already known keeps its
// subscription and disturb flags.
TMeInfo ReadContact(const TJsonValue& Data);
void ReadContactInto(const TJsonValue& Data, TMeInfo& Contact);

// Most entries a contact or member list may bring; a longer list is cut after this many with
// a line on the debug output, so a hostile or broken server cannot make the client build an
// unbounded tree.
constexpr int DefaultMaxListEntries = 20000;

// The contact list text of the login reply and of 10021: {"userlist":[...]}, each entry as
// ReadContact plus "getcms". Empty for text that is not such a document.
std::vector<std::unique_ptr<TMeInfo>> ReadContactList(const QString& Text,
                                                      int MaxEntries = DefaultMaxListEntries);
// A room's member list text (10011): {"userlist":[{userid,usertype,sex,username}...]}.
QList<TMeInfo> ReadRoomUserList(const QString& Text, int MaxEntries = DefaultMaxListEntries);

// Stored picture names of a message's "imgdata": {"imagelist":[{"filename":...}...]}. An
// empty name names no stored picture and is left out, as is anything in another shape.
QStringList ReadImageList(const QString& ImgData);
// The "imgdata" of a message carrying these pictures; {"imagelist":[]} for none.
QString WriteImageList(const QStringList& FileNames);

// The shared-file list text (10031): [{id,userid,filename,filesize,savename,date,pwd,mark,
// isok}...].
QList<TFileItem> ReadFileList(const QString& Text);
// The changed file of 10028: {fileid,filename,pwd,mark}.
TFileItem ReadFileInfo(const QString& Text);
