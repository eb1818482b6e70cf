/*
 * Checks conversion between local date-times and a day count in which 1 January 1970 is day 25569,
 * along with local clock seconds and fixed text formatting.
 */
#include "core/DateTimeValue.h"

#include <gtest/gtest.h>

TEST(DateTimeValue, EpochAndRoundTripInLocalTime)
{
    const QDateTime epochWall(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(ToDateTimeValue(epochWall), 25569.0);
    EXPECT_EQ(LocalClockSeconds(epochWall), 0);

    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0, 30), Qt::LocalTime);
    EXPECT_EQ(FromDateTimeValue(ToDateTimeValue(noon)), noon);
    EXPECT_EQ(FormatDateTimeText(noon), QStringLiteral("2026-12-16 12:00:30"));
}

TEST(DateTimeValue, LocalClockSecondsRoundsToNearest)
{
    const QDateTime t(QDate(1970, 1, 2), QTime(0, 0, 0, 600), Qt::LocalTime);
    // A day of 86400 seconds plus 0.6 seconds rounds up to 86401.
    EXPECT_EQ(LocalClockSeconds(t), 86401);
}
