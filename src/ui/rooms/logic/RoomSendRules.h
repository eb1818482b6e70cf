#pragma once

#include "core/TMessageItem.h"
#include "format/OutgoingPictures.h"

#include <QList>
#include <QString>
#include <optional>

// "#" + column + "#", with the synchronised column reading "#盘中寄语#".
QString ColumnLabel(const QString& Column);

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
