/*
 * Checks the role helpers, which work from a user type, a user ID, the room creator and an
 * assistant list written as "|id|id|". The types 1, 2, 3, 4 and 99 read as customer, expert,
 * administrator, advisor and system administrator. The rules derived from them decide who counts
 * as staff, whom a viewer sees and which controls a room window shows.
 */
#include "ui/rooms/logic/RoomRoles.h"

#include <gtest/gtest.h>

// List items match exactly: "A1" and the prefix "a" fail, and so does an empty ID. The creator
// matches even when the list is empty.
TEST(IsCreatorOrAssistant, MatchesCreatorAndListItemsExactly)
{
    const QString list = QStringLiteral("|a1|a2|");
    const struct
    {
        QString id;
        bool expected;
    } cases[] = {
        {QStringLiteral("boss"), true}, {QStringLiteral("a1"), true}, {QStringLiteral("a2"), true},
        {QStringLiteral("A1"), false},  {QStringLiteral("a"), false}, {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCreatorOrAssistant(QStringLiteral("boss"), list, c.id), c.expected)
            << c.id.toStdString();
    EXPECT_TRUE(IsCreatorOrAssistant(QStringLiteral("boss"), QString(), QStringLiteral("boss")));
}

TEST(RoomRoleLabel, AdvisorsAssistingTheRoomReadAsAssistants)
{
    EXPECT_EQ(RoomRoleLabel(1, false), QStringLiteral("客户"));
    EXPECT_EQ(RoomRoleLabel(2, true), QStringLiteral("专家"));
    EXPECT_EQ(RoomRoleLabel(3, false), QStringLiteral("管理员"));
    EXPECT_EQ(RoomRoleLabel(4, false), QStringLiteral("财富顾问"));
    EXPECT_EQ(RoomRoleLabel(4, true), QStringLiteral("助理"));
    EXPECT_EQ(RoomRoleLabel(99, false), QStringLiteral("系统管理员"));
}

TEST(RoomMemberList, CustomersSeeOnlyExpertsStaffAndAssistants)
{
    const QString creator = QStringLiteral("boss");
    const QString assistants = QStringLiteral("|adv1|exp2|");
    // Combines the staff test with the viewer rule. An advisor sees everyone only when he is on
    // the assistant list, and an expert always does.
    const auto seesAll = [&](int type, const QString& id) {
        return ViewerSeesEveryone(type, IsRoomStaff(type, id, creator, assistants));
    };
    EXPECT_FALSE(seesAll(1, QStringLiteral("c1")));
    EXPECT_FALSE(seesAll(4, QStringLiteral("adv9")));
    EXPECT_TRUE(seesAll(4, QStringLiteral("adv1")));
    EXPECT_TRUE(seesAll(2, QStringLiteral("exp9"))); // experts always see the whole room
    EXPECT_TRUE(seesAll(3, QStringLiteral("s")));
    // IsRoomStaff matches the creator without regard to case: "BOSS" counts for creator "boss".
    EXPECT_TRUE(IsRoomStaff(1, QStringLiteral("BOSS"), creator, assistants))
        << "the creator, whatever the case of his ID";

    const struct
    {
        int memberType;
        bool assisting;
        bool listed;
    } members[] = {
        {1, false, false}, {2, false, true},  {3, false, true},
        {99, false, true}, {4, false, false}, {4, true, true},
    };
    // With false as the first argument, customers and advisors who are not assisting are left out;
    // with true, every member is listed.
    for (const auto& m : members) {
        EXPECT_EQ(IsMemberListed(false, m.memberType, m.assisting), m.listed) << m.memberType;
        EXPECT_TRUE(IsMemberListed(true, m.memberType, m.assisting));
    }
}

// Only the creator, listed assistants and types 3 and 99 get the staff view: exp9 is an expert but
// not staff. Private talk shows only for customers and advisors, and advisors are the only ones
// forced to sync the column.
TEST(RoomControlRules, RoleDecidesLayoutAndControls)
{
    const QString creator = QStringLiteral("boss");
    const QString assistants = QStringLiteral("|adv1|exp2|");
    const struct
    {
        int type;
        QString id;
        bool staff, microblog, columns, privateTalk, sync;
    } cases[] = {
        {1, QStringLiteral("c1"), false, false, false, true, false},
        {2, QStringLiteral("boss"), true, true, true, false, false},
        {2, QStringLiteral("exp2"), true, true, true, false, false},
        {2, QStringLiteral("exp9"), false, true, true, false, false},
        {4, QStringLiteral("adv1"), true, true, false, true, true},
        {4, QStringLiteral("adv9"), false, true, false, true, true},
        {3, QStringLiteral("s"), true, true, true, false, false},
        {99, QStringLiteral("a"), true, true, true, false, false},
    };
    for (const auto& c : cases) {
        const TRoomControlRules r = RoomControlRules(c.type, c.id, creator, assistants, {});
        EXPECT_EQ(r.StaffView, c.staff) << c.id.toStdString();
        EXPECT_EQ(r.ShowMicroblog, c.microblog) << c.id.toStdString();
        EXPECT_EQ(r.ShowColumnAndGoods, c.columns) << c.id.toStdString();
        EXPECT_EQ(r.ShowPrivateTalk, c.privateTalk) << c.id.toStdString();
        EXPECT_EQ(r.ForceSyncColumn, c.sync) << c.id.toStdString();
    }
    // The trade model depends on the comma list passed last: "10,80,81" shows it and "180,800"
    // does not.
    EXPECT_TRUE(RoomControlRules(1, {}, creator, {}, QStringLiteral("10,80,81")).ShowTradeModel);
    EXPECT_FALSE(RoomControlRules(1, {}, creator, {}, QStringLiteral("180,800")).ShowTradeModel);
}
