/*
 * Role rules for a room: who counts as its staff, the role label, which members a viewer lists,
 * and which window controls a user type gets. IsRoomStaff builds on IsCreatorOrAssistant,
 * RoomControlRules builds on IsRoomStaff, and ViewerSeesEveryone produces the first argument of
 * IsMemberListed.
 */
#include "RoomRoles.h"

#include "core/UserType.h"

#include <QStringList>

bool IsCreatorOrAssistant(const QString& CreateUser, const QString& AssistantList,
                          const QString& UserID)
{
    // The creator is put in front of the list, which itself starts with "|". The "|" added here is
    // removed and a trailing one chopped, so the split has no empty ends. Example: creator "e1"
    // and list "|a1|a2|" give "e1|a1|a2", three IDs compared with exact case.
    QString text = QLatin1Char('|') + CreateUser + AssistantList;
    text.remove(0, 1);
    if (text.endsWith(QLatin1Char('|')))
        text.chop(1);
    return text.split(QLatin1Char('|')).contains(UserID);
}

QString RoomRoleLabel(int UserType, bool InAssistantList)
{
    switch (UserType) {
    case UT_Customer:
        return QStringLiteral("客户");
    case UT_Expert:
        return QStringLiteral("专家");
    case UT_Service:
        return QStringLiteral("管理员");
    case UT_Advisor:
        return InAssistantList ? QStringLiteral("助理") : QStringLiteral("财富顾问");
    case UT_SuperAdmin:
        return QStringLiteral("系统管理员");
    default:
        return {};
    }
}

bool IsRoomStaff(int UserType, const QString& UserID, const QString& CreateUser,
                 const QString& AssistantList)
{
    if (UserType == UT_Service || UserType == UT_SuperAdmin)
        return true;
    // The creator counts as staff whatever the user type, so a customer who created the room gets
    // the staff view.
    if (SameUserId(UserID, CreateUser))
        return true;
    // Otherwise only experts and advisors found in the creator-plus-assistant list qualify.
    return (UserType == UT_Expert || UserType == UT_Advisor) &&
           IsCreatorOrAssistant(CreateUser, AssistantList, UserID);
}

bool ViewerSeesEveryone(int ViewerType, bool ViewerIsStaff)
{
    if (ViewerType == UT_Customer)
        return false;
    // Advisors see everyone only while they are room staff; customers never do, and every other
    // type always does.
    if (ViewerType == UT_Advisor)
        return ViewerIsStaff;
    return true;
}

bool IsMemberListed(bool ViewerSeesAll, int MemberType, bool MemberInAssistantList)
{
    if (ViewerSeesAll)
        return true;
    switch (MemberType) {
    case UT_Expert:
    case UT_Service:
    case UT_SuperAdmin:
        return true;
    case UT_Advisor:
        // For restricted viewers, advisors appear only while they assist the room, and customers
        // and unknown types are hidden.
        return MemberInAssistantList;
    default:
        return false;
    }
}

TRoomControlRules RoomControlRules(int UserType, const QString& UserID, const QString& CreateUser,
                                   const QString& AssistantList, const QString& ModuleList)
{
    TRoomControlRules r;
    r.StaffView = IsRoomStaff(UserType, UserID, CreateUser, AssistantList);
    r.ShowMicroblog = UserType != UT_Customer;
    r.ShowColumnAndGoods = UserType != UT_Customer && UserType != UT_Advisor;
    r.ShowPrivateTalk = UserType == UT_Customer || UserType == UT_Advisor;
    r.ForceSyncColumn = UserType == UT_Advisor;
    // ModuleList is split on commas and must hold the exact item "80"; an item with spaces around
    // it does not match.
    r.ShowTradeModel = ModuleList.split(QLatin1Char(',')).contains(QStringLiteral("80"));
    return r;
}
