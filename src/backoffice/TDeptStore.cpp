/*
 * Lists, looks up, inserts, updates and deletes T_Dept rows. Every query selects DeptColumns in a
 * fixed order that Read depends on. Save writes every column except SmsNum, which starts at 0 on
 * insert and is never changed by an update.
 */
#include "backoffice/TDeptStore.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TSqlStatement.h"

namespace {

// The order here must match the indexes used in Read.
const QString DeptColumns =
    QStringLiteral("DeptID, DeptName, DeptEnumModule, ChatRoomNums, ChatManNums, Notes, SmsNum");

// Empty chat counts stay null QVariants rather than becoming 0.
TDepartment Read(const QSqlQuery& Q)
{
    TDepartment D;
    D.DeptID = Q.value(0).toString();
    D.DeptName = Q.value(1).toString();
    D.DeptEnumModule = Q.value(2).toString();
    D.ChatRoomNums = Q.value(3).isNull() ? QVariant() : QVariant(Q.value(3).toInt());
    D.ChatManNums = Q.value(4).isNull() ? QVariant() : QVariant(Q.value(4).toInt());
    D.Notes = Q.value(5).toString();
    D.SmsNum = Q.value(6).toInt();
    return D;
}

// Null and invalid values are bound as a typed null int; anything else is bound as V.toInt().
QVariant IntOrNull(const QVariant& V)
{
    return V.isNull() || !V.isValid() ? QVariant(QMetaType::fromType<int>()) : QVariant(V.toInt());
}

} // namespace

QList<TDepartment> TDeptStore::List(QString* Error) const
{
    QList<TDepartment> R;
    QSqlQuery Q;
    if (!TSqlStatement(QStringLiteral("SELECT %1 FROM T_Dept ORDER BY DeptID").arg(DeptColumns))
             .Exec(FDb, Q, Error))
        return R;
    while (Q.next())
        R << Read(Q);
    return R;
}

std::optional<TDepartment> TDeptStore::Find(const QString& DeptID, QString* Error) const
{
    QSqlQuery Q;
    if (!TSqlStatement(QStringLiteral("SELECT %1 FROM T_Dept WHERE DeptID = ?").arg(DeptColumns),
                       {DeptID})
             .Exec(FDb, Q, Error) ||
        !Q.next())
        return std::nullopt;
    return Read(Q);
}

bool TDeptStore::Save(const QString& OriginalId, const TDepartment& Dept, QString* Error)
{
    // The id is trimmed before it is stored. These six values fill the first six placeholders of
    // both the insert and the update.
    QVariantList Values = {Dept.DeptID.trimmed(),
                           Dept.DeptName,
                           SqlValues::Text(Dept.DeptEnumModule),
                           IntOrNull(Dept.ChatRoomNums),
                           IntOrNull(Dept.ChatManNums),
                           SqlValues::Text(Dept.Notes)};
    QSqlQuery Q;
    if (OriginalId.isEmpty())
        return TSqlStatement(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName, DeptEnumModule, "
                                            "ChatRoomNums, ChatManNums, Notes, SmsNum) "
                                            "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                             Values)
            .Exec(FDb, Q, Error);
    // OriginalId fills the WHERE placeholder, so a row can be renamed to a new DeptID in one
    // update.
    Values << OriginalId;
    return TSqlStatement(QStringLiteral("UPDATE T_Dept SET DeptID = ?, DeptName = ?, "
                                        "DeptEnumModule = ?, ChatRoomNums = ?, ChatManNums = ?, "
                                        "Notes = ? WHERE DeptID = ?"),
                         Values)
        .Exec(FDb, Q, Error);
}

bool TDeptStore::Delete(const QString& DeptID, QString* Error)
{
    QSqlQuery Q;
    // Deletes only the T_Dept row; nothing else is touched by this statement.
    return TSqlStatement(QStringLiteral("DELETE FROM T_Dept WHERE DeptID = ?"), {DeptID})
        .Exec(FDb, Q, Error);
}
