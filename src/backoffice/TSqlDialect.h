#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QString>

// The few expressions our engines spell differently, one row per engine. Each is a pattern
// whose %1 is a column (or a column expression of ours, never outside input).
struct TSqlDialect
{
    // True when the comma- or blank-separated list in %1 holds the code bound to its one
    // "?", compared without regard to case. Empty on PostgreSQL, whose goods filter compares
    // arrays an index answers.
    QString ListHoldsCode;
    // A yes/no column as 1 or 0 (NULL as 0): SQL Server's bit is not a condition by itself.
    QString FlagAsNumber;
    // The day of a date-time column, to group by.
    QString DayOf;

    static const TSqlDialect& Of(TBackOfficeEngine Engine);
};
