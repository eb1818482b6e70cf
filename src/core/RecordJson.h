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

// A contact pushed singly (10034): userid, deptid, nickname, sex, usertype, phonenum,
// isonline.
TMeInfo ReadContact(const TJsonValue& Data);
// The contact list text of the login reply and of 10021: {"userlist":[...]}, each entry as
// ReadContact plus "getcms". Empty for text that is not such a document.
std::vector<std::unique_ptr<TMeInfo>> ReadContactList(const QString& Text);
// A room's member list text (10011): {"userlist":[{userid,usertype,sex,username}...]}.
QList<TMeInfo> ReadRoomUserList(const QString& Text);

// Image names of a message's "imgdata": {"imagelist":[{"filename":...}...]}.
QStringList ReadImageList(const QString& ImgData);
QString WriteImageList(const QStringList& FileNames);

// The shared-file list text (10031): [{id,userid,filename,filesize,savename,date,pwd,mark,
// isok}...].
QList<TFileItem> ReadFileList(const QString& Text);
// The changed file of 10028: {fileid,filename,pwd,mark}.
TFileItem ReadFileInfo(const QString& Text);
