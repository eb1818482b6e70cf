#pragma once

#include "core/TImageItem.h"
#include "core/TMessageItem.h"

#include <QList>
#include <QString>
#include <optional>

// "#" + column + "#", with the synchronised column reading "#盘中寄语#".
QString ColumnLabel(const QString& Column);

// The name a picture is stored under on the server: its digest and the file's own extension.
QString StoredImageName(const TImageItem& Image);

struct TPictureUpload
{
    QString SaveName;
    QString FileName;
};

// The pictures a message really carries: those whose file still exists and whose token is
// still in the text the user is sending. Deleted tokens must not cost an upload.
struct TPictureSelection
{
    QString ImgData; // {"imagelist":[{"filename":...}]}, an empty array without pictures
    QList<TPictureUpload> Uploads;
};

TPictureSelection SelectPicturesToSend(const QList<TImageItem>& Images, const QString& MemoText);

// Everything a room message is built from besides the logged-in user.
struct TRoomSendInput
{
    int RoomID = 0;
    QString RoomDeptID;
    QString Text; // as typed
    QString FontString;
    QString ImgData;
    QString Column;
    QString GoodsType;
};

// The message to send, or nothing when the text is blank.
std::optional<TMessageItem> BuildRoomMessage(const TRoomSendInput& Input, const QString& UserID,
                                             int UserType, bool IBTeach);
