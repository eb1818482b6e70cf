#pragma once

#include "core/ChatEnums.h"
#include "format/ReceivedContent.h"

#include <QString>
#include <QStringList>

struct TBaseInfoItem;

// The logged-in user as the renderer needs to know it.
struct TRoomViewer
{
    QString UserID;
    int UserType = 0;
};

// Name shown above a room message. Private messages name both ends for staff and say who the
// sender is for everyone else.
QString RoomEntryName(TInfoType InfoType, const TRoomViewer& Viewer, const TBaseInfoItem& Item,
                      const QString& AddresseeName);

// The line written when someone enters the room; the nickname is shown as text.
QString RoomJoinLine(const QString& NickName);

// Sound file for an entry kind from another user; empty for kinds that make no sound and
// draw no attention.
QString RoomSoundFile(TInfoType InfoType);

// Whether the rendered item is announced: sound (when the room sound option is on) only for
// live items, attention for every item of a sounding kind; never for the user's own items.
struct TRoomAnnounce
{
    bool PlaySound = false;
    bool DrawAttention = false;
};

TRoomAnnounce RoomAnnounce(TInfoType InfoType, const TRoomViewer& Viewer, const TBaseInfoItem& Item,
                           bool SoundOptionOn);
