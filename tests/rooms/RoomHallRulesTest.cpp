/*
 * Table-driven checks of the room-hall rules: room icon choice, tab caption, admin menu visibility
 * and the entry plan. Each case builds a TMeInfo or TRoomItem by hand and calls the rule directly,
 * with no hall, client or network. The rooms come from the Room helper, which shares one creator,
 * assistant list and blacklist, and only the password flag and organisation change.
 */
#include "ui/rooms/logic/RoomHallRules.h"
#include "core/TMeInfo.h"
#include "core/TRoomItem.h"

#include <gtest/gtest.h>

TEST(RoomIconIndex, CourseThenMarketWordsAndXOverridesAll)
{
    const qint64 now = 1'000'000;
    const struct
    {
        QString name;
        quint32 begin, end;
        int expected;
    } cases[] = {
        {QStringLiteral("股票课堂"), 0, 0, 3},
        {QStringLiteral("期货课堂"), 0, 0, 2},
        {QStringLiteral("股票期货"), 0, 0, 3},
        {QStringLiteral("普通课堂"), 0, 0, 4},
        {QStringLiteral("期货课堂"), now - 10, now + 10, 1},
        {QStringLiteral("期货X课堂"), 0, 0, 0},
        {QStringLiteral("X课堂"), now - 10, now + 10, 0},
        {QStringLiteral("x课堂"), 0, 0, 4},        // only the capital letter counts
        {QStringLiteral("期货课堂"), now, now, 2}, // empty course window
    };
    for (const auto& c : cases) {
        TRoomItem room;
        room.RoomName = c.name;
        room.SVBeginTime = c.begin;
        room.SVEndTime = c.end;
        EXPECT_EQ(RoomIconIndex(room, now), c.expected) << c.name.toStdString();
    }
}

TEST(RoomTabCaption, CutsAfterTheFirstClosingBracket)
{
    // Takes the text up to and including the first 】, so "【黄金】早盘【二】" gives "【黄金】". No bracket, or
    // an empty name, gives an empty caption.
    EXPECT_EQ(RoomTabCaption(QStringLiteral("【黄金】早盘【二】")), QStringLiteral("【黄金】"));
    EXPECT_EQ(RoomTabCaption(QStringLiteral("没有括号的课堂")), QString());
    EXPECT_EQ(RoomTabCaption(QString()), QString());
}

TEST(RoomAdminMenusVisible, OnlyServiceAndAdministrators)
{
    // Only types 3 and 99 see the admin menus. Types 0, 1, 2, 4 and 5 do not.
    for (int type : {0, 1, 2, 4, 5})
        EXPECT_FALSE(RoomAdminMenusVisible(type)) << type;
    for (int type : {3, 99})
        EXPECT_TRUE(RoomAdminMenusVisible(type)) << type;
}

namespace {

// premium sets IBTeach; belong is a comma-separated list of organisations.
TMeInfo User(const QString& id, int type, bool premium = false, const QString& belong = {})
{
    TMeInfo me;
    me.UserId = id;
    me.UserType = type;
    me.IBTeach = premium;
    me.Belong = belong;
    return me;
}

// Room 7, created by teacher, with helper and adv as assistants and "Bad" blacklisted. Only the
// password flag and the organisation change from case to case.
TRoomItem Room(bool needPwd, const QString& belong = QStringLiteral("B1"))
{
    TRoomItem room;
    room.RoomID = 7;
    room.CreateUser = QStringLiteral("teacher");
    room.AssistantList = QStringLiteral("|helper|adv|");
    room.BackList = QStringLiteral("|Bad|");
    room.NeedPwd = needPwd;
    room.Belong = belong;
    return room;
}

} // namespace

TEST(PlanRoomEntry, FollowsTheBlacklistPasswordAndBoxRules)
{
    using P = TRoomEntryPlan;
    const struct
    {
        const char* what;
        TMeInfo me;
        TRoomItem room;
        bool open;
        P::TKind kind;
        bool box;
    } cases[] = {
        {"open window wins over everything", User("bad", 1), Room(true), true, P::EK_ActivateTab,
         false},
        {"blacklisted, any case", User("bad", 1), Room(false), false, P::EK_Blacklisted, false},
        {"blacklist beats admin rights", User("BAD", 99), Room(false), false, P::EK_Blacklisted,
         false},
        {"customer, open room", User("c", 1), Room(false), false, P::EK_Enter, true},
        {"customer, password room", User("c", 1), Room(true), false, P::EK_AskPassword, true},
        {"premium of the room's organisation", User("c", 1, true, "B1,B2"), Room(true), false,
         P::EK_Enter, true},
        {"premium of another organisation", User("c", 1, true, "B2,B1"), Room(true), false,
         P::EK_AskPassword, true},
        {"premium in a 0000 room", User("c", 4, true, "B9"), Room(true, "0000"), false, P::EK_Enter,
         true},
        {"ordinary user in a 0000 room", User("c", 4, false, "B9"), Room(true, "0000"), false,
         P::EK_AskPassword, true},
        {"creator", User("teacher", 2), Room(true), false, P::EK_Enter, false},
        {"assisting expert", User("helper", 2), Room(true), false, P::EK_Enter, false},
        {"other expert, premium does not help", User("e", 2, true, "B1"), Room(true), false,
         P::EK_AskPassword, true},
        {"other expert, open room", User("e", 2), Room(false), false, P::EK_Enter, true},
        {"service", User("s", 3), Room(true), false, P::EK_Enter, false},
        {"administrator", User("a", 99), Room(true), false, P::EK_Enter, false},
        {"unknown type", User("u", 0), Room(false), false, P::EK_None, false},
    };
    for (const auto& c : cases) {
        // The open-window flag is passed separately from the user and the room.
        const TRoomEntryPlan plan = PlanRoomEntry(c.me, c.room, c.open);
        EXPECT_EQ(plan.Kind, c.kind) << c.what;
        EXPECT_EQ(plan.QueryBox, c.box) << c.what;
    }
}
