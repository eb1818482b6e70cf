/*
 * A department as read from the sample data's departments list.
 */
#pragma once

#include <QString>

struct TDevDepartment
{
    QString Deptid;
    QString DeptName;
    QString Notice;
};
