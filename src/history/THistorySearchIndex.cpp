#include "THistorySearchIndex.h"

#include "HistoryFailure.h"
#include "HistorySearchText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

bool Run(QSqlQuery& Query, const QString& Sql, QString* Error)
{
    return Query.exec(Sql) || HistoryFailure::Fail(Error, Query.lastError().text());
}

} // namespace

QString THistorySearchIndex::IndexTable(THistoryTable Table)
{
    return THistorySchema::TableName(Table) + QStringLiteral("_Search");
}

QString THistorySearchIndex::IndexRowSql(THistoryTable Table)
{
    // REPLACE: the backlog may reach a row the writer indexed while the index was being set up.
    return QStringLiteral("INSERT OR REPLACE INTO ") + IndexTable(Table) +
           QStringLiteral("(rowid, Words) VALUES(?, ?)");
}

int THistorySearchIndex::ContentValue(THistoryTable Table)
{
    return Table == THistoryTable::OrderHistory ? 4 : 3;
}

// The backlog record goes in before the index table exists, each in one statement, so two
// connections setting up the same file at once agree on it: the first records the newest row
// then present, the second's record is ignored, and nothing the writer indexes afterwards is
// lost (the writer only writes once the index table is there).
bool THistorySearchIndex::Ensure(QSqlDatabase& Db, QString* Error)
{
    // Every connection to the file comes through here; one that finds the index in place must
    // not take the write lock the setup needs.
    if (IsAvailable(Db))
        return true;
    QSqlQuery query(Db);
    if (!Run(query,
             QStringLiteral("CREATE TABLE IF NOT EXISTS T_SearchBacklog("
                            "TableName TEXT PRIMARY KEY, Pending INTEGER NOT NULL)"),
             Error))
        return false;
    for (const THistoryTable table : AllHistoryTables) {
        const QString name = THistorySchema::TableName(table);
        const QString index = IndexTable(table);
        // The trigram tokenizer finds any substring of three characters or more, which is what
        // a search in Chinese text needs: there are no blanks between its words.
        if (!Run(query,
                 QStringLiteral("INSERT OR IGNORE INTO T_SearchBacklog "
                                "SELECT '%1', IFNULL(MAX(ID), 0) FROM %1")
                     .arg(name),
                 Error) ||
            !Run(query,
                 QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING "
                                "fts5(Words, tokenize = 'trigram')")
                     .arg(index),
                 Error) ||
            !Run(query,
                 QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_Forget AFTER DELETE ON %2 "
                                "BEGIN DELETE FROM %1 WHERE rowid = old.ID; END")
                     .arg(index, name),
                 Error))
            return false;
    }
    return true;
}

bool THistorySearchIndex::IsAvailable(QSqlDatabase& Db)
{
    QSqlQuery query(Db);
    query.prepare(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN (?, ?, ?, ?, ?, ?)"));
    int i = 0;
    for (const THistoryTable table : AllHistoryTables) {
        query.bindValue(i++, IndexTable(table));
        query.bindValue(i++, IndexTable(table) + QStringLiteral("_Forget"));
    }
    return query.exec() && query.next() && query.value(0).toInt() == 6;
}

bool THistorySearchIndex::HasBacklog(QSqlDatabase& Db)
{
    QSqlQuery query(Db);
    return query.exec(QStringLiteral("SELECT 1 FROM T_SearchBacklog WHERE Pending > 0 LIMIT 1")) &&
           query.next();
}

bool THistorySearchIndex::IndexBacklog(QSqlDatabase& Db, int MaxRows, QString* Error)
{
    QSqlQuery query(Db);
    if (!Run(query, QStringLiteral("BEGIN IMMEDIATE"), Error))
        return false;
    bool ok = true;
    bool more = false;
    int left = MaxRows;
    for (const THistoryTable table : AllHistoryTables) {
        if (left <= 0) {
            more = true;
            break;
        }
        const QString name = THistorySchema::TableName(table);
        query.prepare(QStringLiteral("SELECT Pending FROM T_SearchBacklog WHERE TableName = ?"));
        query.bindValue(0, name);
        if (!query.exec()) {
            ok = HistoryFailure::Fail(Error, query.lastError().text());
            break;
        }
        const qint64 pending = query.next() ? query.value(0).toLongLong() : 0;
        query.finish();
        if (pending <= 0)
            continue;
        // Newest first: what a user searches for is mostly recent.
        QSqlQuery rows(Db);
        rows.setForwardOnly(true);
        rows.prepare(QStringLiteral("SELECT ID, Content FROM %1 WHERE ID <= ? "
                                    "ORDER BY ID DESC LIMIT ?")
                         .arg(name));
        rows.bindValue(0, pending);
        rows.bindValue(1, left);
        if (!rows.exec()) {
            ok = HistoryFailure::Fail(Error, rows.lastError().text());
            break;
        }
        QSqlQuery insert(Db);
        insert.prepare(IndexRowSql(table));
        qint64 lowest = pending + 1;
        int done = 0;
        while (ok && rows.next()) {
            lowest = rows.value(0).toLongLong();
            insert.bindValue(0, lowest);
            insert.bindValue(1, HistorySearchText(rows.value(1).toString()));
            ok = insert.exec() || HistoryFailure::Fail(Error, insert.lastError().text());
            ++done;
        }
        rows.finish();
        if (!ok)
            break;
        left -= done;
        const qint64 next = left > 0 ? 0 : lowest - 1;
        query.prepare(QStringLiteral("UPDATE T_SearchBacklog SET Pending = ? WHERE TableName = ?"));
        query.bindValue(0, next);
        query.bindValue(1, name);
        if (!query.exec()) {
            ok = HistoryFailure::Fail(Error, query.lastError().text());
            break;
        }
        more = more || next > 0;
    }
    if (!ok) {
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!Run(query, QStringLiteral("COMMIT"), Error)) {
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return more;
}
