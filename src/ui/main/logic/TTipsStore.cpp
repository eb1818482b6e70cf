/*
 * Picks one random tip of a kind from the SQLite file through a short-lived read-only connection.
 * A missing file, a failed open or a failed query all give an empty result.
 */
#include "ui/main/logic/TTipsStore.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

QString TTipsStore::RandomTip(int Kind) const
{
    if (!QFileInfo(FFileName).isFile())
        return {};
    // A fresh name on each call keeps this connection from sharing or clashing with any other.
    const QString Name = QStringLiteral("tips-") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList Tips;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(FFileName);
        Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (Db.open()) {
            QSqlQuery Query(Db);
            Query.prepare(QStringLiteral("SELECT Content FROM t_sysnotice WHERE ptype = ?"));
            Query.addBindValue(Kind);
            if (Query.exec())
                while (Query.next())
                    Tips << Query.value(0).toString();
        }
    }
    // The inner scope has already destroyed Db and Query, so no handle to the connection is alive
    // when it is removed.
    QSqlDatabase::removeDatabase(Name);
    if (Tips.isEmpty())
        return {};
    return Tips.at(QRandomGenerator::global()->bounded(Tips.size()));
}
