#pragma once

#include "core/TMeInfo.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>
#include <vector>

// The contact directory: the people the logged-in user can see, in insertion order, one
// record per user ID (ASCII case ignored). It owns its records; a record returned by a lookup
// stays valid until the next Clear and is never freed by the caller, and nothing outside the
// directory keeps one across a Clear: keep the user ID and look the record up again. Every
// operation takes the lock for its own duration only.
class TFriendList
{
public:
    // Takes ownership and returns the stored record. A record whose UserId is already listed
    // replaces the listed one's values in place (same position, same record), so the latest
    // data wins and the list never shows one user twice.
    TMeInfo* Add(std::unique_ptr<TMeInfo> UserInfo);
    void Clear();
    // Case of ASCII letters is ignored. Constant time.
    TMeInfo* FindByID(const QString& UserID) const;
    // The last contact in the list with that phone number, ASCII case ignored.
    TMeInfo* FindByNum(const QString& PhoneNum) const;
    int Count() const;
    // Null for an index outside 0 .. Count() - 1.
    TMeInfo* At(int Index) const;
    int OnlineCountByType(int UserType) const;

private:
    mutable QMutex FLock;
    std::vector<std::unique_ptr<TMeInfo>> FItems;
    QHash<QString, TMeInfo*> FById; // UserIdKey → record
};

// Equality ignoring the case of ASCII letters only, as user IDs are compared everywhere.
bool SameTextAscii(const QString& A, const QString& B);
