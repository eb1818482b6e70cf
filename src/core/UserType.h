#pragma once

#include <QString>

// User types as the server sends them in every user and message record.
enum : int {
    UT_Customer = 1,
    UT_Expert = 2,
    UT_Service = 3,
    UT_Advisor = 4,
    UT_SuperAdmin = 99,
};

// Assigns the label of a known user type; any other value leaves Name untouched, so callers
// can preset a fallback.
void UserTypeToName(int UserType, QString& Name);

// True when UserID is one item of a "|"-separated list such as a room's assistants or black
// list. Case is ignored and a space also ends an item.
bool InBarList(const QString& List, const QString& UserID);

// User IDs are typed by hand on every client and the server keeps them as entered, so two IDs
// name the same user whatever their case.
bool SameUserId(const QString& A, const QString& B);
