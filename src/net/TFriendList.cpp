/*
 * Holds the contact directory as a vector that owns the records in insertion order plus a hash
 * from the normalised user ID key to the same records, both guarded by one mutex. Add and Clear
 * change both containers together under the lock, so the hash never points at a record the vector
 * has already freed. Lookups hold the lock only while they search.
 */
#include "TFriendList.h"

#include "core/UserIdKey.h"

#include <QMutexLocker>

bool SameTextAscii(const QString& A, const QString& B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode();
        char16_t b = B[i].unicode();
        // Only A to Z are folded, by adding 32 to reach a to z; any other character, accented or
        // not, must match exactly, so "Ab1" equals "aB1" but "É" differs from "é".
        if (a >= u'A' && a <= u'Z')
            a = char16_t(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

TMeInfo* TFriendList::Add(std::unique_ptr<TMeInfo> UserInfo)
{
    if (!UserInfo)
        return nullptr;
    const QString key = UserIdKey(UserInfo->UserId);
    QMutexLocker lock(&FLock);
    // Taking a reference into the hash creates a null slot for a new key; the slot is filled below
    // once the vector owns the record.
    TMeInfo*& stored = FById[key];
    if (stored) {
        *stored = std::move(*UserInfo);
    } else {
        FItems.push_back(std::move(UserInfo));
        stored = FItems.back().get();
    }
    return stored;
}

void TFriendList::Clear()
{
    QMutexLocker lock(&FLock);
    FById.clear();
    FItems.clear();
}

TMeInfo* TFriendList::FindByID(const QString& UserID) const
{
    QMutexLocker lock(&FLock);
    return FById.value(UserIdKey(UserID));
}

TMeInfo* TFriendList::FindByNum(const QString& PhoneNum) const
{
    QMutexLocker lock(&FLock);
    // Walking from the back makes the most recently added match win; the search is linear in
    // Count.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if (SameTextAscii((*it)->PhoneNum, PhoneNum))
            return it->get();
    }
    return nullptr;
}

int TFriendList::Count() const
{
    QMutexLocker lock(&FLock);
    return int(FItems.size());
}

TMeInfo* TFriendList::At(int Index) const
{
    QMutexLocker lock(&FLock);
    if (Index < 0 || size_t(Index) >= FItems.size())
        return nullptr;
    return FItems[size_t(Index)].get();
}

int TFriendList::OnlineCountByType(int UserType) const
{
    QMutexLocker lock(&FLock);
    int count = 0;
    for (const auto& item : FItems) {
        if (item->IsOnline && item->UserType == UserType)
            ++count;
    }
    return count;
}
