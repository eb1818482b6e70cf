#include "backoffice/TSqlStatement.h"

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
    if (!Ok && Error)
        *Error = Query.lastError().text();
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
    Db.rollback();
    return false;
}
