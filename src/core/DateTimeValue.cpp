/*
 * Converts between QDateTime and the day-count double by reading the local wall clock as if it
 * were UTC, so the value carries no zone offset. For example, local 1970-01-02 12:00 gives
 * 129600000 ms, and 129600000 / 86400000 = 1.5, so the value is 25570.5.
 */
#include "DateTimeValue.h"

#include <cmath>

namespace {

qint64 WallClockMSecs(const QDateTime& LocalTime)
{
    const QDateTime local = LocalTime.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

double ToDateTimeValue(const QDateTime& LocalTime)
{
    return UnixEpochDateTimeValue + double(WallClockMSecs(LocalTime)) / 86400000.0;
}

QDateTime FromDateTimeValue(double Value)
{
    // The value is rounded to whole milliseconds, and the date and time read as UTC are then
    // rebuilt unchanged as local time.
    const auto msecs = qint64(std::llround((Value - UnixEpochDateTimeValue) * 86400000.0));
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

double NowDateTimeValue()
{
    return ToDateTimeValue(QDateTime::currentDateTime());
}

qint64 LocalClockSeconds()
{
    return LocalClockSeconds(QDateTime::currentDateTime());
}

qint64 LocalClockSeconds(const QDateTime& LocalTime)
{
    return qint64(std::llround(double(WallClockMSecs(LocalTime)) / 1000.0));
}

QString FormatDateTimeText(const QDateTime& LocalTime)
{
    return LocalTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString NowDateTimeText()
{
    return FormatDateTimeText(QDateTime::currentDateTime());
}
