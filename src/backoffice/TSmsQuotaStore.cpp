/*
 * Keeps department top-ups and account allocations of text messages, and the balances they raise.
 * Both kinds are TSmsCharge records: Charges reads them, and Write inserts one when PID is 0 or
 * updates it otherwise, with the target column chosen by the caller. SaveDeptTopUp and Allocate
 * first refuse non-positive quantities. They then run in a write transaction that locks the
 * department's SmsNum row before writing the record and adding its quantity to a balance. On
 * failure they put back the charge's earlier PID, so a rolled-back insert leaves no uncommitted id
 * behind.
 */
#include "backoffice/TSmsQuotaStore.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TSqlStatement.h"
#include "backoffice/TWriteTransaction.h"

namespace {

// Sums the allocations of every account in DeptID; accounts without a department match an empty
// DeptID, and a department with no allocations gives 0 rather than NULL.
TSqlStatement AllocatedSum(const QString& DeptID)
{
    return {QStringLiteral("SELECT COALESCE(SUM(s.INums), 0) FROM T_SmsManage_Operator s "
                           "JOIN t_operator o ON o.OperID = s.IOperID "
                           "WHERE COALESCE(o.DeptID, '') = ?"),
            {DeptID}};
}

// A quantity of zero or less would lower a balance or free quota that was handed out; the
// store refuses it whoever calls, not only the dialog.
bool PositiveQuantity(const TSmsCharge& Charge, QString* Error)
{
    if (Charge.INums > 0)
        return true;
    if (Error)
        *Error = QStringLiteral("充值数量必须大于0！");
    return false;
}

} // namespace

QList<TSmsCharge> TSmsQuotaStore::Charges(const QString& Sql, const QVariantList& Values,
                                          QString* Error) const
{
    QList<TSmsCharge> R;
    QSqlQuery Q;
    if (!TSqlStatement(Sql, Values).Exec(FDb, Q, Error))
        return R;
    // Columns are read by position as PID, date, target, quantity, remark, so every caller's
    // select must list them in that order.
    while (Q.next())
        R << TSmsCharge{Q.value(0).toInt(), SqlValues::ToDateTime(Q.value(1)),
                        Q.value(2).toString(), Q.value(3).toInt(), Q.value(4).toString()};
    return R;
}

bool TSmsQuotaStore::Write(const QString& Table, const QString& TargetColumn, TSmsCharge& Charge,
                           QString* Error)
{
    QSqlQuery Q;
    const QVariantList Values = {SqlValues::DateTime(Charge.IDate), Charge.Target, Charge.INums,
                                 SqlValues::Text(Charge.IRemark)};
    // The insert returns the generated PID as its one result row; Write fails if that row is
    // missing.
    if (Charge.PID == 0) {
        if (!InsertReturning(FEngine, Table,
                             {QStringLiteral("IDate"), TargetColumn, QStringLiteral("INums"),
                              QStringLiteral("IRemark")},
                             Values, QStringLiteral("PID"))
                 .Exec(FDb, Q, Error) ||
            !Q.next())
            return false;
        Charge.PID = Q.value(0).toInt();
        return true;
    }
    // Table and TargetColumn are spliced into the text, so they may only be the fixed names passed
    // in this file.
    return TSqlStatement(QStringLiteral("UPDATE %1 SET IDate = ?, %2 = ?, INums = ?, IRemark = ? "
                                        "WHERE PID = ?")
                             .arg(Table, TargetColumn),
                         QVariantList(Values) << Charge.PID)
        .Exec(FDb, Q, Error);
}

QList<TSmsCharge> TSmsQuotaStore::DeptTopUps(const QString& DeptID, QString* Error) const
{
    return Charges(
        QStringLiteral("SELECT PID, IDate, IDeptID, INums, IRemark FROM "
                       "T_SmsManage_Dept WHERE IDeptID = ? ORDER BY IDate DESC, PID DESC"),
        {DeptID}, Error);
}

bool TSmsQuotaStore::SaveDeptTopUp(TSmsCharge& Charge, QString* Error)
{
    if (!PositiveQuantity(Charge, Error))
        return false;
    // Write sets Charge.PID when it inserts, so the old value is kept for a rollback to restore.
    const int OldPID = Charge.PID;
    const bool Ok = InWriteTransaction(FDb, FEngine, Error, [&] {
        QSqlQuery Q;
        // Locks the department's row for the rest of the transaction; the value itself is not read
        // here. finish releases the result so Q can run the update.
        if (!LockingSelect(FEngine, QStringLiteral("SmsNum"), QStringLiteral("T_Dept"),
                           QStringLiteral("DeptID"), Charge.Target)
                 .Exec(FDb, Q, Error))
            return false;
        Q.finish();
        // Both statements run inside the transaction, so a failed quota update also undoes the
        // record write.
        return Write(QStringLiteral("T_SmsManage_Dept"), QStringLiteral("IDeptID"), Charge,
                     Error) &&
               TSqlStatement(QStringLiteral("UPDATE T_Dept SET SmsNum = COALESCE(SmsNum, 0) + ? "
                                            "WHERE DeptID = ?"),
                             {Charge.INums, Charge.Target})
                   .Exec(FDb, Q, Error);
    });
    // A rolled-back insert must not leave the charge looking saved under an id that was never
    // committed.
    if (!Ok)
        Charge.PID = OldPID;
    return Ok;
}

bool TSmsQuotaStore::DeleteDeptTopUp(int PID, QString* Error)
{
    QSqlQuery Q;
    return TSqlStatement(QStringLiteral("DELETE FROM T_SmsManage_Dept WHERE PID = ?"), {PID})
        .Exec(FDb, Q, Error);
}

QList<TSmsCharge> TSmsQuotaStore::Allocations(const QString& OperID, QString* Error) const
{
    return Charges(QStringLiteral("SELECT PID, IDate, IOperID, INums, IRemark FROM "
                                  "T_SmsManage_Operator WHERE IOperID = ? "
                                  "ORDER BY IDate DESC, PID DESC"),
                   {OperID}, Error);
}

int TSmsQuotaStore::Allocated(const QString& DeptID, QString* Error) const
{
    // A failed read gives 0, which callers can tell apart from a real zero only through Error.
    return AllocatedSum(DeptID).Scalar(FDb, Error).toInt();
}

TSmsSaveResult TSmsQuotaStore::Allocate(TSmsCharge& Charge, QString* Error)
{
    if (!PositiveQuantity(Charge, Error))
        return TSmsSaveResult::Failed;
    const int OldPID = Charge.PID;
    bool Exceeded = false;
    const bool Ok = InWriteTransaction(FDb, FEngine, Error, [&] {
        bool Read = false;
        // An account with no department yields the empty string, matching AllocatedSum's COALESCE.
        // An unknown account also yields it, because Read only reports that the statement ran.
        const QString Dept =
            TSqlStatement(QStringLiteral("SELECT COALESCE(DeptID, '') FROM t_operator "
                                         "WHERE OperID = ?"),
                          {Charge.Target})
                .Scalar(FDb, Error, &Read)
                .toString();
        if (!Read)
            return false;
        QSqlQuery Q;
        if (!LockingSelect(FEngine, QStringLiteral("SmsNum"), QStringLiteral("T_Dept"),
                           QStringLiteral("DeptID"), Dept)
                 .Exec(FDb, Q, Error))
            return false;
        // A department with no row counts as quota 0, so any positive allocation to its accounts
        // is refused.
        const qint64 Quota = Q.next() ? Q.value(0).toLongLong() : 0;
        Q.finish();
        // Summed after the lock, so it includes what another saver committed meanwhile.
        const qint64 Allocated = AllocatedSum(Dept).Scalar(FDb, Error, &Read).toLongLong();
        if (!Read)
            return false;
        // Example: quota 1000 with 900 already allocated refuses 150, because 1000 < 1050; 100
        // passes, because 1000 < 1000 is false.
        if (Quota < Allocated + Charge.INums) {
            // Both a refusal and a database failure roll the transaction back, so this flag is
            // what tells them apart afterwards.
            Exceeded = true;
            return false;
        }
        return Write(QStringLiteral("T_SmsManage_Operator"), QStringLiteral("IOperID"), Charge,
                     Error) &&
               TSqlStatement(QStringLiteral("UPDATE t_operator SET SmsNum = "
                                            "COALESCE(SmsNum, 0) + ? WHERE OperID = ?"),
                             {Charge.INums, Charge.Target})
                   .Exec(FDb, Q, Error);
    });
    if (Ok)
        return TSmsSaveResult::Saved;
    Charge.PID = OldPID;
    return Exceeded ? TSmsSaveResult::QuotaExceeded : TSmsSaveResult::Failed;
}

bool TSmsQuotaStore::DeleteAllocation(int PID, QString* Error)
{
    QSqlQuery Q;
    return TSqlStatement(QStringLiteral("DELETE FROM T_SmsManage_Operator WHERE PID = ?"), {PID})
        .Exec(FDb, Q, Error);
}

QList<TSmsCharge> TSmsQuotaStore::AllocationLog(const TBackOfficeViewer& Viewer,
                                                QString* Error) const
{
    // Accounts without a department match an empty Department() through COALESCE.
    return Charges(QStringLiteral("SELECT s.PID, s.IDate, s.IOperID, s.INums, s.IRemark FROM "
                                  "T_SmsManage_Operator s JOIN t_operator o ON "
                                  "o.OperID = s.IOperID WHERE COALESCE(o.DeptID, '') = ? "
                                  "ORDER BY s.IDate DESC, s.PID DESC"),
                   {Viewer.Department()}, Error);
}
