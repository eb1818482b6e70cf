#pragma once

#include "core/UserType.h"

#include <QString>

// The logged-in member of staff as the back office sees him: what he may list follows from
// his type and department. The administrator (type 99) has no department.
struct TBackOfficeViewer
{
    QString UserID;
    int UserType = 0;
    QString DeptID;

    bool IsAdministrator() const { return IsUserType(UserType, TUserType::SuperAdmin); }
    // Customer service and the administrator assign owners, add and delete customers.
    bool ManagesCustomers() const
    {
        return IsUserType(UserType, TUserType::Service) || IsAdministrator();
    }
    // The department restrictions use this: empty for the administrator. Never a null text,
    // which would be bound as NULL and match no account instead of those without a department.
    QString Department() const
    {
        return IsAdministrator() || DeptID.isNull() ? QStringLiteral("") : DeptID;
    }
};
