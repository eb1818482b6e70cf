#pragma once

#include <QDateTime>

// Date-times kept as a double counting days since 1899-12-30 in local time, the scale the
// server and the stored records use. 25569 is 1970-01-01 on that scale.
inline constexpr double UnixEpochDateTimeValue = 25569.0;

double ToDateTimeValue(const QDateTime& LocalTime);
QDateTime FromDateTimeValue(double Value);
double NowDateTimeValue();

// The local wall clock as whole seconds since 1970-01-01, i.e. (local now - 25569) * 86400
// rounded: what course times are compared against.
qint64 LocalClockSeconds();
qint64 LocalClockSeconds(const QDateTime& LocalTime);

// "yyyy-mm-dd hh:mm:ss", the form of every time text the client builds.
QString FormatDateTimeText(const QDateTime& LocalTime);
QString NowDateTimeText();
