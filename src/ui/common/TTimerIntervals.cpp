#include "ui/common/TTimerIntervals.h"

// A single function-local instance, built on first use, that every caller shares.
TTimerIntervals& TimerIntervals()
{
    static TTimerIntervals Values;
    return Values;
}
