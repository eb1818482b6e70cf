#include "backoffice/TSqlStatement.h"

#include "core/DebugOutput.h"

#include <QSet>
#include <QSqlError>

namespace {

// Connections of this thread that are inside a transaction.
thread_local QSet<QString> Transactions;

bool InTransactionNow(const QSqlDatabase& Db)
{
    return Transactions.contains(Db.connectionName());
}

bool Mentions(const QString& Text, std::initializer_list<const char*> Phrases)
{
    for (const char* P : Phrases)
        if (Text.contains(QLatin1String(P), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

TSqlFailure ClassifySqlError(const QSqlError& Error)
{
    const QString Code = Error.nativeErrorCode();
    const QString Text = Error.text();
    // PostgreSQL's codes come with every statement's error; its connection errors have none,
    // and SQLite tells a busy database by its code 5.
    if (Code == u"57P01" || Code == u"57P02" || Code == u"57P03" || Code.startsWith(u"08") ||
        Mentions(Text, {"server closed the connection", "no connection to the server",
                        "connection to server was lost", "could not send data to server",
                        "could not receive data from server", "terminating connection",
                        "Communication link failure"}))
        return TSqlFailure::ConnectionLost;
    if (Code == u"57014" || Mentions(Text, {"statement timeout", "Query timeout expired"}))
        return TSqlFailure::StatementTimeout;
    if (Code == u"55P03" || Code == u"1222" || Code == u"5" ||
        Mentions(Text, {"lock timeout", "database is locked", "Lock request time out"}))
        return TSqlFailure::LockTimeout;
    // A server that cannot be reached at all (SQLite's busy file is told apart above).
    if (Error.type() == QSqlError::ConnectionError)
        return TSqlFailure::ConnectionLost;
    return TSqlFailure::Other;
}

QString SqlErrorText(const QSqlError& Error)
{
    const QString Reason = Error.text().trimmed();
    switch (ClassifySqlError(Error)) {
    case TSqlFailure::ConnectionLost:
        return QStringLiteral("与后台数据库的连接断开了，本次操作没有完成；下一次操作会自动重新"
                              "连接。（原因：") +
               Reason + QStringLiteral("）");
    case TSqlFailure::StatementTimeout:
        return QStringLiteral("后台数据库在限定时间内没有完成本次操作，操作已取消，请稍后重试。"
                              "（原因：") +
               Reason + QStringLiteral("）");
    case TSqlFailure::LockTimeout:
        return QStringLiteral("要读写的数据正被其他用户占用，等待超时，操作已取消，请稍后重试。"
                              "（原因：") +
               Reason + QStringLiteral("）");
    case TSqlFailure::Other:
        break;
    }
    return Reason;
}

TTransactionScope::TTransactionScope(const QSqlDatabase& Db) : FName(Db.connectionName())
{
    Transactions.insert(FName);
}

TTransactionScope::~TTransactionScope()
{
    Transactions.remove(FName);
}

bool TSqlStatement::Run(QSqlDatabase Db, QSqlQuery& Query) const
{
    Query = QSqlQuery(Db);
    Query.setForwardOnly(true);
    // Statements without values run directly: some engines cannot prepare every statement.
    bool Ok = Values.isEmpty() ? Query.exec(Text) : Query.prepare(Text);
    if (Ok && !Values.isEmpty()) {
        for (const QVariant& V : Values)
            Query.addBindValue(V);
        Ok = Query.exec();
    }
    return Ok;
}

bool TSqlStatement::Exec(QSqlDatabase Db, QSqlQuery& Query, QString* Error) const
{
    // A connection dropped after the server went away is opened again here, with the
    // options it was made with; one that was closed on purpose is gone and stays so.
    if (!Db.isValid() || (!Db.isOpen() && !Db.open())) {
        if (Error)
            *Error = Db.isValid() ? SqlErrorText(Db.lastError())
                                  : QStringLiteral("the back-office database is not connected");
        return false;
    }
    if (Run(Db, Query))
        return true;
    QSqlError Failure = Query.lastError();
    if (ClassifySqlError(Failure) == TSqlFailure::ConnectionLost) {
        Query = QSqlQuery();
        Db.close();
        // A connection that sat idle while the server restarted fails its first statement;
        // outside a transaction that statement is simply run again on a fresh connection.
        // Inside one, the server already undid the earlier statements: the caller must know.
        if (!InTransactionNow(Db) && Db.open()) {
            if (Run(Db, Query))
                return true;
            Failure = Query.lastError();
            if (ClassifySqlError(Failure) == TSqlFailure::ConnectionLost) {
                Query = QSqlQuery();
                Db.close();
            }
        }
    }
    // The text carries only "?" markers, never the values, so it is safe in the log.
    LogWarning(lcBackOffice(), QStringLiteral("statement refused: %1 - %2")
                                   .arg(Text.simplified().left(300), Failure.text()));
    if (Error)
        *Error = SqlErrorText(Failure);
    return false;
}

QVariant TSqlStatement::Scalar(QSqlDatabase Db, QString* Error, bool* Ok) const
{
    QSqlQuery Query;
    const bool Done = Exec(Db, Query, Error);
    if (Ok)
        *Ok = Done;
    if (!Done || !Query.next())
        return {};
    return Query.value(0);
}

TSqlStatement InsertReturning(TBackOfficeEngine Engine, const QString& Table,
                              const QStringList& Columns, const QVariantList& Values,
                              const QString& Key)
{
    const QString Marks =
        QStringList(Columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const QString Names = Columns.join(QStringLiteral(", "));
    if (Engine == TBackOfficeEngine::SqlServer)
        return {QStringLiteral("INSERT INTO %1 (%2) OUTPUT INSERTED.%3 VALUES (%4)")
                    .arg(Table, Names, Key, Marks),
                Values};
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                .arg(Table, Names, Marks, Key),
            Values};
}

namespace {

// A connection that went stale while idle fails to begin; nothing was done on it yet, so it
// may begin on a fresh one.
bool Begin(QSqlDatabase& Db)
{
    if (Db.transaction())
        return true;
    if (ClassifySqlError(Db.lastError()) != TSqlFailure::ConnectionLost)
        return false;
    Db.close();
    return Db.open() && Db.transaction();
}

} // namespace

bool InTransaction(QSqlDatabase Db, QString* Error, const std::function<bool()>& Work)
{
    if (!Db.isValid() || (!Db.isOpen() && !Db.open())) {
        if (Error)
            *Error = SqlErrorText(Db.lastError());
        return false;
    }
    if (!Begin(Db)) {
        if (Error)
            *Error = SqlErrorText(Db.lastError());
        if (ClassifySqlError(Db.lastError()) == TSqlFailure::ConnectionLost)
            Db.close();
        return false;
    }
    const TTransactionScope Scope(Db);
    if (Work() && Db.commit())
        return true;
    if (Error && Error->isEmpty())
        *Error = SqlErrorText(Db.lastError());
    LogWarning(lcBackOffice(), QStringLiteral("a change was rolled back: ") +
                                   (Error ? *Error : Db.lastError().text()));
    if (Db.isOpen())
        Db.rollback();
    return false;
}
