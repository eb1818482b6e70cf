/*
 * Keeps members in a hash keyed by UserIdKey of their ID, so every lookup, add and remove maps the
 * given ID the same way first; Add keeps the first record for a key and refuses later ones.
 */
#include "TRoomMemberList.h"

#include "core/UserIdKey.h"

bool TRoomMemberList::Contains(const QString& UserID) const
{
    return FByKey.contains(UserIdKey(UserID));
}

bool TRoomMemberList::Add(const TMeInfo& Member)
{
    const QString key = UserIdKey(Member.UserId);
    if (FByKey.contains(key))
        return false;
    FByKey.insert(key, Member);
    return true;
}

bool TRoomMemberList::Remove(const QString& UserID)
{
    return FByKey.remove(UserIdKey(UserID));
}

const TMeInfo* TRoomMemberList::Find(const QString& UserID) const
{
    const auto it = FByKey.constFind(UserIdKey(UserID));
    return it == FByKey.constEnd() ? nullptr : &*it;
}
