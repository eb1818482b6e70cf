#include "backoffice/TWriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool RunTransactionStatement(QSqlDatabase Db, const QString& Sql, QString* Error)
{
    QSqlQuery Query(Db);
    if (Query.exec(Sql))
        return true;
    if (Error && Error->isEmpty())
        *Error = SqlErrorText(Query.lastError());
    return false;
}

} // namespace

bool InWriteTransaction(QSqlDatabase Db, TBackOfficeEngine Engine, QString* Error,
                        const std::function<bool()>& Work)
{
    if (Engine != TBackOfficeEngine::SQLite)
        // The check reads what another saver committed while this one waited for the row
        // lock only under READ COMMITTED; a server whose default is stricter would let both
        // pass on the same remainder, so the level is asked for, not assumed.
        return InTransaction(Db, Error, [&] {
            return RunTransactionStatement(
                       Db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
                       Error) &&
                   Work();
        });
    // The driver's own transaction() begins deferred, which takes the lock only at the first
    // write: two savers could both read the old sum first.
    if (!RunTransactionStatement(Db, QStringLiteral("BEGIN IMMEDIATE"), Error))
        return false;
    const TTransactionScope Scope(Db);
    if (Work() && RunTransactionStatement(Db, QStringLiteral("COMMIT"), Error))
        return true;
    QString Ignored;
    RunTransactionStatement(Db, QStringLiteral("ROLLBACK"), &Ignored);
    return false;
}

TSqlStatement LockingSelect(TBackOfficeEngine Engine, const QString& Columns, const QString& Table,
                            const QString& Key, const QVariant& Value)
{
    switch (Engine) {
    case TBackOfficeEngine::PostgreSQL:
        return {
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? FOR UPDATE").arg(Columns, Table, Key),
            {Value}};
    case TBackOfficeEngine::SqlServer:
        return {QStringLiteral("SELECT %1 FROM %2 WITH (UPDLOCK, HOLDLOCK) WHERE %3 = ?")
                    .arg(Columns, Table, Key),
                {Value}};
    case TBackOfficeEngine::SQLite:
        break;
    }
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(Columns, Table, Key), {Value}};
}
