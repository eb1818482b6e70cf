#pragma once

#include "core/TMeInfo.h"

#include <QHash>
#include <QString>

// The members a room window lists, indexed by user ID with ASCII case ignored, so a join,
// a leave and a name lookup cost the same in a room of five or of five thousand. The rows on
// screen are the window's; this only knows who is listed.
class TRoomMemberList
{
public:
    bool Contains(const QString& UserID) const;
    // Lists the member; false, changing nothing, when a member with that ID is listed.
    bool Add(const TMeInfo& Member);
    // False when no member with that ID is listed.
    bool Remove(const QString& UserID);
    void Clear() { FByKey.clear(); }
    // The listed member's record, valid until the list changes.
    const TMeInfo* Find(const QString& UserID) const;
    int Count() const { return int(FByKey.size()); }

private:
    QHash<QString, TMeInfo> FByKey; // UserIdKey → member
};
