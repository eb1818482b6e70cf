/*
 * Checks small helpers and item types of the data unit: user type labels, case-insensitive lookup
 * in bar-separated lists, half-open course times on rooms including values past the signed 32-bit
 * range, and copying a music item through its base type.
 */
#include "core/DataUnit.h"

#include <gtest/gtest.h>
#include <memory>

TEST(UserTypeToName, KnownTypesGetTheirLabelsOthersKeepTheText)
{
    const struct {
        int type;
        QString expected;
    } cases[] = {
        {1, QStringLiteral("客户")},      {2, QStringLiteral("专家")},
        {3, QStringLiteral("Talvero客服")}, {4, QStringLiteral("财富顾问")},
        {99, QStringLiteral("超级管理员")}, {0, QStringLiteral("keep")},
        {5, QStringLiteral("keep")},      {100, QStringLiteral("keep")},
    };
    for (const auto& c : cases) {
        QString name = QStringLiteral("keep");
        // An unknown type leaves the given name untouched, which is why every case starts from
        // "keep".
        UserTypeToName(c.type, name);
        EXPECT_EQ(name, c.expected) << c.type;
    }
}

TEST(InBarList, MatchesWholeItemsIgnoringCase)
{
    // A match needs a whole item: "u1" is not found in "u10|u20|" and "ab" not in "abc", while
    // case is ignored on both sides.
    const struct {
        QString list;
        QString id;
        bool expected;
    } cases[] = {
        {QStringLiteral("u1|u2|"), QStringLiteral("u2"), true},
        {QStringLiteral("U1|u2|"), QStringLiteral("u1"), true},
        {QStringLiteral("u1|u2|"), QStringLiteral("U2"), true},
        {QStringLiteral("u10|u20|"), QStringLiteral("u1"), false},
        {QStringLiteral("u1 x|u2"), QStringLiteral("u1"), true},
        {QStringLiteral(""), QStringLiteral("u1"), false},
        {QStringLiteral("u1|"), QStringLiteral(""), true}, // the empty item after the trailing bar
        {QStringLiteral("abc"), QStringLiteral("ab"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InBarList(c.list, c.id), c.expected) << c.list.toStdString() << " / " << c.id.toStdString();
}

TEST(TRoomItem, CourseRunsInHalfOpenInterval)
{
    TRoomItem room;
    room.SVBeginTime = 1000;
    room.SVEndTime = 2000;
    // The begin time is inside the course and the end time outside, so 1000 and 1999 match and
    // 2000 does not.
    EXPECT_TRUE(room.IsHaveCourseAt(1000));
    EXPECT_TRUE(room.IsHaveCourseAt(1999));
    EXPECT_FALSE(room.IsHaveCourseAt(2000));
    EXPECT_FALSE(room.IsHaveCourseAt(999));

    // Equal begin and end make an empty course.
    room.SVEndTime = 1000;
    EXPECT_FALSE(room.IsHaveCourseAt(1000));

    TRoomItem empty;
    EXPECT_FALSE(empty.IsHaveCourse());
}

TEST(TRoomItem, CourseTimesBeyondInt32StillCompareCorrectly)
{
    TRoomItem room;
    // 0x80000000 is one past the largest signed 32-bit value, so a signed 32-bit comparison would
    // see these times as negative.
    room.SVBeginTime = 0x80000000u;
    room.SVEndTime = 0xFFFFFFFFu;
    EXPECT_TRUE(room.IsHaveCourseAt(qint64(0x80000001u)));
    EXPECT_FALSE(room.IsHaveCourseAt(1000));
}

TEST(TMusicItem, KeepsUnknownPlayTypeAndCopiesThroughBase)
{
    auto music = std::make_unique<TMusicItem>();
    music->PlayType = 7;
    music->FromUser = QStringLiteral("e1");
    // Copied as the derived type and held as the base; the cast back shows the derived field came
    // through.
    std::unique_ptr<TBaseInfoItem> base = std::make_unique<TMusicItem>(*music);
    EXPECT_EQ(static_cast<TMusicItem&>(*base).PlayType, 7);
    EXPECT_EQ(base->FromUser, QStringLiteral("e1"));
}
