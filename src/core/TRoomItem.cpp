/*
 * Checks a room's course window against the local clock; the end second itself already counts as
 * over.
 */
#include "TRoomItem.h"

#include "DateTimeValue.h"

bool TRoomItem::IsHaveCourse() const { return IsHaveCourseAt(LocalClockSeconds()); }

bool TRoomItem::IsHaveCourseAt(qint64 LocalSeconds) const
{
    return qint64(SVBeginTime) <= LocalSeconds && LocalSeconds < qint64(SVEndTime);
}
