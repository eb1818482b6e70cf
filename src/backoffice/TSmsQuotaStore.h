#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TBackOfficeViewer.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// One text-message top-up of a department or allocation to an account.
struct TSmsCharge
{
    int PID = 0; // 0 for a new one
    QDateTime IDate;
    QString Target; // the department (top-ups) or the account (allocations)
    int INums = 0;
    QString IRemark;
};

enum class TSmsSaveResult
{
    Saved,
    QuotaExceeded, // nothing was written
    Failed         // nothing was written; the database's message is in Error
};

// Text-message quotas. A department's quota grows by every saved top-up; allocations to its
// accounts never lower it, but their sum must stay within it, and each saved allocation grows
// the account's balance. Every save that touches a balance is one transaction holding the
// department's row, so two members of staff saving at once cannot both pass the check on the
// same remainder. Deleting a record changes no balance.
class TSmsQuotaStore
{
public:
    TSmsQuotaStore(QSqlDatabase Db, TBackOfficeEngine Engine) : FDb(Db), FEngine(Engine) {}

    // Newest first.
    QList<TSmsCharge> DeptTopUps(const QString& DeptID, QString* Error) const;
    // Quantities of zero or less are refused with a message, as nothing may lower a balance.
    // Inserts or updates the top-up and adds its whole quantity to the department's quota:
    // an edited top-up adds its new quantity again. Sets Charge.PID of a new one.
    bool SaveDeptTopUp(TSmsCharge& Charge, QString* Error);
    bool DeleteDeptTopUp(int PID, QString* Error);

    // Newest first.
    QList<TSmsCharge> Allocations(const QString& OperID, QString* Error) const;
    // Refused when the account's department quota is less than what its accounts were
    // allocated so far plus this quantity; otherwise saved, and the quantity added to the
    // account's balance.
    TSmsSaveResult Allocate(TSmsCharge& Charge, QString* Error);
    bool DeleteAllocation(int PID, QString* Error);
    // Allocations to the accounts of the viewer's department (for the administrator, the
    // accounts without one), newest first.
    QList<TSmsCharge> AllocationLog(const TBackOfficeViewer& Viewer, QString* Error) const;

    // The sum allocated to the accounts of a department.
    int Allocated(const QString& DeptID, QString* Error) const;

private:
    QList<TSmsCharge> Charges(const QString& Sql, const QVariantList& Values, QString* Error) const;
    bool Write(const QString& Table, const QString& TargetColumn, TSmsCharge& Charge,
               QString* Error);

    QSqlDatabase FDb;
    TBackOfficeEngine FEngine;
};
