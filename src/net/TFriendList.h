#pragma once

#include "core/TMeInfo.h"

#include <QMutex>
#include <QString>
#include <memory>
#include <vector>

// The contact directory: the people the logged-in user can see, in insertion order. It owns
// its records; a record returned by a lookup stays valid until the next Clear and is never
// freed by the caller. Every operation takes the lock for its own duration only.
class TFriendList
{
public:
    // Takes ownership and returns the stored record. Two records with the same UserId are
    // both kept; lookups then find the one added last.
    TMeInfo* Add(std::unique_ptr<TMeInfo> UserInfo);
    void Clear();
    // Case of ASCII letters is ignored.
    TMeInfo* FindByID(const QString& UserID) const;
    TMeInfo* FindByNum(const QString& PhoneNum) const;
    int Count() const;
    // Null for an index outside 0 .. Count() - 1.
    TMeInfo* At(int Index) const;
    int OnlineCountByType(int UserType) const;

private:
    mutable QMutex FLock;
    std::vector<std::unique_ptr<TMeInfo>> FItems;
};

// Equality ignoring the case of ASCII letters only, as user IDs are compared everywhere.
bool SameTextAscii(const QString& A, const QString& B);
