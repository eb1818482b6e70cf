/*
 * Makes the room hall's decisions: which icon a room row gets, its tab caption, whether admin
 * menus show, and how entering a room proceeds for the logged-in user's type.
 */
#include "RoomHallRules.h"

#include "RoomRoles.h"
#include "core/TMeInfo.h"
#include "core/TRoomItem.h"
#include "core/UserType.h"

int RoomIconIndex(const TRoomItem& Room, qint64 LocalSeconds)
{
    // The tests run in this order and the first match wins, so a name with "X" gets 0 even while
    // its course runs, and a name holding both "股票" and "期货" gets 3.
    if (Room.RoomName.contains(QLatin1Char('X')))
        return 0;
    if (Room.IsHaveCourseAt(LocalSeconds))
        return 1;
    if (Room.RoomName.contains(QStringLiteral("股票")))
        return 3;
    if (Room.RoomName.contains(QStringLiteral("期货")))
        return 2;
    return 4;
}

QString RoomTabCaption(const QString& RoomName)
{
    const qsizetype end = RoomName.indexOf(QStringLiteral("】"));
    // Example: "【A】room" gives "【A】"; with no "】" indexOf returns -1 and the result is empty.
    return end < 0 ? QString() : RoomName.left(end + 1);
}

bool RoomAdminMenusVisible(int UserType)
{
    return UserType == UT_Service || UserType == UT_SuperAdmin;
}

namespace {

// Only the part of Belong before the first comma is used, or the whole string when it has no
// comma.
QString FirstBelong(const QString& Belong)
{
    return Belong.section(QLatin1Char(','), 0, 0);
}

TRoomEntryPlan EnterOrAsk(bool Free)
{
    return {Free ? TRoomEntryPlan::EK_Enter : TRoomEntryPlan::EK_AskPassword, true};
}

} // namespace

TRoomEntryPlan PlanRoomEntry(const TMeInfo& Me, const TRoomItem& Room, bool WindowOpen)
{
    // An open window takes precedence over every other rule, the black list included.
    if (WindowOpen)
        return {TRoomEntryPlan::EK_ActivateTab, false};
    if (InBarList(Room.BackList, Me.UserId))
        return {TRoomEntryPlan::EK_Blacklisted, false};
    switch (Me.UserType) {
    case UT_Customer:
    case UT_Advisor: {
        // Customers and advisors skip the password when the room needs none, or when they have
        // IBTeach and either their first Belong equals the room's or the room's Belong is "0000".
        // Only these two types, and experts who are not the room's staff, get QueryBox set.
        const bool premium = Me.IBTeach && (FirstBelong(Me.Belong) == Room.Belong ||
                                            Room.Belong == QStringLiteral("0000"));
        return EnterOrAsk(!Room.NeedPwd || premium);
    }
    case UT_Expert:
        if (IsCreatorOrAssistant(Room.CreateUser, Room.AssistantList, Me.UserId))
            return {TRoomEntryPlan::EK_Enter, false};
        return EnterOrAsk(!Room.NeedPwd);
    case UT_Service:
    case UT_SuperAdmin:
        return {TRoomEntryPlan::EK_Enter, false};
    default:
        return {TRoomEntryPlan::EK_None, false};
    }
}
