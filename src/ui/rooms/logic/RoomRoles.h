#pragma once

#include <QString>

// Who counts as the room's own staff: the creator or an exact item of the assistant list
// (a "|"-separated list with "|" at both ends). Unlike the blacklist test, case matters.
bool IsCreatorOrAssistant(const QString& CreateUser, const QString& AssistantList,
                          const QString& UserID);

// Short role label shown in a room: wealth advisors read "助理" while they assist the room.
QString RoomRoleLabel(int UserType, bool InAssistantList);

// The logged-in user works the room (composer, member list, notice editor) rather than
// following it as audience.
bool IsRoomStaff(int UserType, const QString& UserID, const QString& CreateUser,
                 const QString& AssistantList);

// Whether a member is listed for the viewer: customers and advisors who do not assist the room
// see only the experts, staff and assisting advisors; everyone else sees every member.
bool ViewerSeesEveryone(int ViewerType, bool ViewerIsStaff);
bool IsMemberListed(bool ViewerSeesAll, int MemberType, bool MemberInAssistantList);

// Which controls of a room window a role gets, beyond the staff/audience split.
struct TRoomControlRules
{
    bool StaffView = false;
    bool ShowMicroblog = false;
    bool ShowColumnAndGoods = false;
    bool ShowPrivateTalk = false; // "专家私聊" and the expert box
    bool ForceSyncColumn = false; // the column is pinned to "同步专栏"
    bool ShowTradeModel = false;  // "关联交易模型", for holders of module "80"
};

TRoomControlRules RoomControlRules(int UserType, const QString& UserID, const QString& CreateUser,
                                   const QString& AssistantList, const QString& ModuleList);
