#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TSqlStatement.h"

#include <QSqlDatabase>
#include <functional>

// A transaction for a check followed by writes that must not interleave with another
// connection's: on SQLite it takes the write lock when it begins (BEGIN IMMEDIATE), so a
// second writer waits at its start instead of reading what the first is about to change. On
// the server engines the rows to guard are locked with LockingSelect inside Work.
bool InWriteTransaction(QSqlDatabase Db, TBackOfficeEngine Engine, QString* Error,
                        const std::function<bool()>& Work);

// "SELECT Columns FROM Table WHERE Key = ?" that keeps the row locked against other writers
// until the transaction ends (FOR UPDATE; the table hint on SQL Server; SQLite's lock is the
// whole database, taken by InWriteTransaction).
TSqlStatement LockingSelect(TBackOfficeEngine Engine, const QString& Columns, const QString& Table,
                            const QString& Key, const QVariant& Value);
