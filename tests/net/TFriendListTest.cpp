/*
 * Exercises TVekAppClient's contact directory without a link. Records are handed over as unique
 * pointers, and the client returns the pointer it keeps. User IDs are compared with only ASCII
 * letters folded, and a repeated ID updates the stored record in place. Lookups by ID or phone
 * number return that stored pointer or null, and enumeration keeps insertion order until
 * ClearFriendList empties it.
 */
#include "net/TVekAppClient.h"

#include <gtest/gtest.h>

namespace {

// Builds a heap record for AddFriendInfo to take over; the tests then compare the returned
// pointers by identity.
std::unique_ptr<TMeInfo> Contact(const char* Id, int Type = UT_Customer, bool Online = false,
                                 const char* Phone = "")
{
    auto user = std::make_unique<TMeInfo>();
    user->UserId = QString::fromUtf8(Id);
    user->UserType = Type;
    user->IsOnline = Online;
    user->PhoneNum = QString::fromUtf8(Phone);
    return user;
}

class ContactDirectoryTest : public ::testing::Test
{
protected:
    TVekAppClient Client;
};

TEST_F(ContactDirectoryTest, OneRecordPerIdIgnoringAsciiCaseWithTheLatestValues)
{
    TMeInfo* first = Client.AddFriendInfo(Contact("abc", UT_Customer, false, "138"));
    Client.AddFriendInfo(Contact("b"));
    EXPECT_EQ(Client.FindFriendInfoByID(QStringLiteral("ABC")), first);
    // The same user again: the listed record takes the new values where it stands.
    TMeInfo* again = Client.AddFriendInfo(Contact("ABC", UT_Expert, true, "139"));
    // The pointer first stored comes back, so anyone holding it sees the new values, and the count
    // stays at 2.
    EXPECT_EQ(again, first);
    EXPECT_EQ(Client.FriendCount(), 2);
    EXPECT_EQ(Client.GetFriend(0), first);
    // The stored ID takes the spelling of the latest add, here upper case.
    EXPECT_EQ(first->UserId, QStringLiteral("ABC"));
    EXPECT_EQ(first->UserType, UT_Expert);
    EXPECT_EQ(Client.GetOnlineUserCountByType(UT_Expert), 1);
    EXPECT_EQ(Client.FindFriendInfoByNum(QStringLiteral("139")), first);
    // The old number no longer matches, because the record took the new one.
    EXPECT_EQ(Client.FindFriendInfoByNum(QStringLiteral("138")), nullptr);
    EXPECT_EQ(Client.FindFriendInfoByID(QStringLiteral("abd")), nullptr);
    // Only ASCII letters fold: a fullwidth letter is a different ID.
    Client.AddFriendInfo(Contact("ｘ"));
    // Fullwidth letters lie outside ASCII, so their case is not folded and the two spellings stay
    // distinct.
    EXPECT_EQ(Client.FindFriendInfoByID(QStringLiteral("Ｘ")), nullptr);
    EXPECT_NE(Client.FindFriendInfoByID(QStringLiteral("ｘ")), nullptr);
}

TEST_F(ContactDirectoryTest, EmptyPhoneNumberFindsTheLastContactWithoutOne)
{
    Client.AddFriendInfo(Contact("a", UT_Customer, false, ""));
    TMeInfo* b = Client.AddFriendInfo(Contact("b", UT_Customer, false, ""));
    Client.AddFriendInfo(Contact("c", UT_Customer, false, "139"));
    // An empty query matches both a and b; the later of the two in the list is returned.
    EXPECT_EQ(Client.FindFriendInfoByNum(QString()), b);
}

TEST_F(ContactDirectoryTest, OnlineCountByType)
{
    Client.AddFriendInfo(Contact("e1", UT_Expert, true));
    Client.AddFriendInfo(Contact("e2", UT_Expert, true));
    Client.AddFriendInfo(Contact("e3", UT_Expert, false));
    Client.AddFriendInfo(Contact("c1", UT_Customer, true));
    EXPECT_EQ(Client.GetOnlineUserCountByType(UT_Expert), 2);
    EXPECT_EQ(Client.GetOnlineUserCountByType(UT_Customer), 1);
    EXPECT_EQ(Client.GetOnlineUserCountByType(UT_Service), 0);
}

TEST_F(ContactDirectoryTest, EnumerationInInsertionOrderAndClear)
{
    Client.AddFriendInfo(Contact("a"));
    Client.AddFriendInfo(Contact("b"));
    // A null record is refused, returns null and adds nothing to the count.
    EXPECT_EQ(Client.AddFriendInfo(nullptr), nullptr);
    ASSERT_EQ(Client.FriendCount(), 2);
    EXPECT_EQ(Client.GetFriend(0)->UserId, QStringLiteral("a"));
    EXPECT_EQ(Client.GetFriend(1)->UserId, QStringLiteral("b"));
    EXPECT_EQ(Client.GetFriend(2), nullptr);
    // Indices past either end return null rather than failing.
    EXPECT_EQ(Client.GetFriend(-1), nullptr);
    Client.ClearFriendList();
    EXPECT_EQ(Client.FriendCount(), 0);
    EXPECT_EQ(Client.FindFriendInfoByID(QStringLiteral("a")), nullptr);
}

} // namespace
