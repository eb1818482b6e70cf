#pragma once

#include <QString>

// User types as the server sends them in every user and message record.
enum class TUserType : int
{
    Customer = 1,
    Expert = 2,
    Service = 3, // support staff
    Advisor = 4, // wealth advisor
    SuperAdmin = 99,
};

// Records keep the type as the int the wire and the database carry, so an unknown type from a
// newer server survives; they are compared through this.
constexpr bool IsUserType(int UserType, TUserType Type)
{
    return UserType == int(Type);
}

// The types as ints, for setting and switching on those record fields.
inline constexpr int UT_Customer = int(TUserType::Customer);
inline constexpr int UT_Expert = int(TUserType::Expert);
inline constexpr int UT_Service = int(TUserType::Service);
inline constexpr int UT_Advisor = int(TUserType::Advisor);
inline constexpr int UT_SuperAdmin = int(TUserType::SuperAdmin);

// Assigns the label of a known user type; any other value leaves Name untouched, so callers
// can preset a fallback.
void UserTypeToName(int UserType, QString& Name);

// True when UserID is one item of a "|"-separated list such as a room's assistants or black
// list. Case is ignored and a space also ends an item.
bool InBarList(const QString& List, const QString& UserID);

// User IDs are typed by hand on every client and the server keeps them as entered, so two IDs
// name the same user whatever their case.
bool SameUserId(const QString& A, const QString& B);
