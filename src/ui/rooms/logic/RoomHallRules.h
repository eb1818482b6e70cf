#pragma once

#include <QString>
#include <QtGlobal>

struct TMeInfo;
struct TRoomItem;

// Row icon of a room in the hall: 1 while its course runs, else 3 for "股票", 2 for "期货",
// 4 otherwise; a name holding "X" always gets 0.
int RoomIconIndex(const TRoomItem& Room, qint64 LocalSeconds);

// Tab caption of an entered room: the name up to and including the first "】", empty when
// the name has none.
QString RoomTabCaption(const QString& RoomName);

// Room creation, editing and deletion are offered to customer service and administrators only.
bool RoomAdminMenusVisible(int UserType);

// What entering a room takes for the logged-in user.
struct TRoomEntryPlan
{
    enum TKind
    {
        EK_ActivateTab, // the room's window is already open
        EK_Blacklisted, // barred: tell the user, send nothing
        EK_Enter,       // enter without a password
        EK_AskPassword, // enter only with a password the user confirms
        EK_None,        // a user type that may not enter rooms
    };
    TKind Kind = EK_None;
    bool QueryBox = false; // ask for the room's box service before entering
};

TRoomEntryPlan PlanRoomEntry(const TMeInfo& Me, const TRoomItem& Room, bool WindowOpen);
