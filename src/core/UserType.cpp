/*
 * Maps user type ints to display labels, and compares user IDs without regard to case, either one
 * against a bar-separated list or two against each other.
 */
#include "UserType.h"

#include <QStringList>

void UserTypeToName(int UserType, QString& Name)
{
    switch (UserType) {
    case UT_Customer:
        Name = QStringLiteral("客户");
        break;
    case UT_Expert:
        Name = QStringLiteral("专家");
        break;
    case UT_Service:
        Name = QStringLiteral("Talvero客服");
        break;
    case UT_Advisor:
        Name = QStringLiteral("财富顾问");
        break;
    case UT_SuperAdmin:
        Name = QStringLiteral("超级管理员");
        break;
    default:
        break;
    }
}

bool InBarList(const QString& List, const QString& UserID)
{
    const QString id = UserID.toLower();
    const QStringList items = List.toLower().split(QLatin1Char('|'));
    for (const QString& raw : items) {
        // Keeps only the text before the first space, so the item "Bob 3" in the list "a|Bob 3"
        // matches the UserID "BOB".
        const QString item = raw.section(QLatin1Char(' '), 0, 0);
        if (item == id)
            return true;
    }
    return false;
}

bool SameUserId(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}
