#include "backoffice/TSqlStatement.h"

#include "core/DebugOutput.h"

#include <QSqlError>

bool TSqlStatement::Exec(QSqlDatabase Db, QSqlQuery& Query, QString* Error) const
{
    if (!Db.isOpen()) {
        if (Error)
            *Error = QStringLiteral("the back-office database is not connected");
        return false;
    }
    Query = QSqlQuery(Db);
    Query.setForwardOnly(true);
    // Statements without values run directly: some engines cannot prepare every statement.
    bool Ok = Values.isEmpty() ? Query.exec(Text) : Query.prepare(Text);
    if (Ok && !Values.isEmpty()) {
        for (const QVariant& V : Values)
            Query.addBindValue(V);
        Ok = Query.exec();
    }
    if (!Ok) {
        // The text carries only "?" markers, never the values, so it is safe in the log.
        LogWarning(lcBackOffice(), QStringLiteral("statement refused: %1 - %2")
                                       .arg(Text.simplified().left(300), Query.lastError().text()));
        if (Error)
            *Error = Query.lastError().text();
    }
    return Ok;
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

bool InTransaction(QSqlDatabase Db, QString* Error, const std::function<bool()>& Work)
{
    if (!Db.transaction()) {
        if (Error)
            *Error = Db.lastError().text();
        return false;
    }
    if (Work() && Db.commit())
        return true;
    if (Error && Error->isEmpty())
        *Error = Db.lastError().text();
    LogWarning(lcBackOffice(), QStringLiteral("a change was rolled back: ") +
                                   (Error ? *Error : Db.lastError().text()));
    Db.rollback();
    return false;
}
