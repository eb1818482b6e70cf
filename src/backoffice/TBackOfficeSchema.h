#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QSqlDatabase>
#include <QStringList>

// The tables, keys, indexes and the goods function the back office and the message server
// share. Creating is idempotent: tables that exist are left as they are, with their rows; the
// database's functions are made or replaced every time.
class TBackOfficeSchema
{
public:
    enum class TResult
    {
        Created,        // every table was made
        Completed,      // some were missing and were made
        AlreadyPresent, // every table was there; only the functions were renewed
        Failed
    };

    static QStringList TableNames();
    // Runs in one transaction, so a failure leaves the database as it was.
    static TResult Create(QSqlDatabase Db, TBackOfficeEngine Engine, QString* Error);
    // The tables of TableNames() that the database lacks.
    static QStringList MissingTables(QSqlDatabase Db);
};
