/*
 * Defines the history file's tables and indexes, creates them on a connection, and writes a fresh
 * file by building it under a temporary name before moving it into place. Ensure runs each CREATE
 * ... IF NOT EXISTS statement in order and then sets up the search index, whose failure is only
 * logged. CreateFile opens its own connection to Path + ".new". In one transaction it runs Ensure
 * and stores LayoutVersion in user_version, then drops the connection and swaps the new file in.
 * TableName and InsertSql give the per-table SQL whose placeholders the insert values follow one
 * by one.
 */
#include "THistorySchema.h"

#include "HistoryFailure.h"
#include "THistorySearchIndex.h"
#include "core/DebugOutput.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <array>

namespace {

// User and department IDs compare without regard to case everywhere in the client, so the
// columns holding them do too; ToUser is never NULL so that "public" is simply ToUser = ''.
const std::array<const char*, 7> SchemaStatements = {
    "CREATE TABLE IF NOT EXISTS T_RoomMessages("
    "ID INTEGER PRIMARY KEY,"
    "FromUser TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    "ToUser TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    "CreateTime TEXT NOT NULL DEFAULT '',"
    "Content TEXT NOT NULL DEFAULT '',"
    "RoomID INTEGER NOT NULL DEFAULT 0,"
    "DeptID TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    "font TEXT NOT NULL DEFAULT '',"
    "FromNickName TEXT NOT NULL DEFAULT '')",
    // Public messages and private ones addressed to the user.
    "CREATE INDEX IF NOT EXISTS IX_RoomMessages_ToUser "
    "ON T_RoomMessages(RoomID, DeptID, ToUser, CreateTime)",
    // Private messages the user sent.
    "CREATE INDEX IF NOT EXISTS IX_RoomMessages_FromUser "
    "ON T_RoomMessages(RoomID, DeptID, FromUser, CreateTime)",
    "CREATE TABLE IF NOT EXISTS T_OrderHistory("
    "ID INTEGER PRIMARY KEY,"
    "RoomID INTEGER NOT NULL DEFAULT 0,"
    "UserID TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    "DeptID TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    "CreateTime TEXT NOT NULL DEFAULT '',"
    "Content TEXT NOT NULL DEFAULT '',"
    "ContentCode TEXT NOT NULL DEFAULT '',"
    "font TEXT NOT NULL DEFAULT '',"
    "FromNickName TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX IF NOT EXISTS IX_OrderHistory_Room "
    "ON T_OrderHistory(RoomID, DeptID, CreateTime)",
    "CREATE TABLE IF NOT EXISTS T_ImMessages("
    "ID INTEGER PRIMARY KEY,"
    "FromUser TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    "ToUser TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    "CreateTime TEXT NOT NULL DEFAULT '',"
    "Content TEXT NOT NULL DEFAULT '',"
    "font TEXT NOT NULL DEFAULT '',"
    "FromNickName TEXT NOT NULL DEFAULT '')",
    // Both directions of a talk are read as two ordered runs of this one index.
    "CREATE INDEX IF NOT EXISTS IX_ImMessages_Pair "
    "ON T_ImMessages(FromUser, ToUser, CreateTime)",
};

} // namespace

bool THistorySchema::Ensure(QSqlDatabase& Db, QString* Error)
{
    QSqlQuery query(Db);
    // Stops at the first statement that fails. Because every statement uses IF NOT EXISTS, running
    // this again on a complete file changes nothing.
    for (const char* statement : SchemaStatements) {
        if (!query.exec(QString::fromLatin1(statement)))
            return HistoryFailure::Fail(Error, query.lastError().text());
    }
    // History without search is better than no history: an SQLite without FTS5 only loses the
    // search.
    QString searchError;
    // The search error goes only to the log, and Ensure still returns true.
    if (!THistorySearchIndex::Ensure(Db, &searchError))
        LogInfo(lcHistory(), QStringLiteral("no search index: ") + searchError);
    return true;
}

bool THistorySchema::CreateFile(const QString& Path, QString* Error)
{
    // Each call gets its own connection name, so calls running at the same time on different
    // threads never share one. The atomic increment keeps the names distinct.
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("quillon.history.create.%1").arg(counter.fetchAndAddRelaxed(1));
    const QString temp = Path + QStringLiteral(".new");
    // A .new file left by an earlier failed attempt is removed, so the file is built from empty.
    QFile::remove(temp);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            // One transaction: the file is synced once, not once per table.
            db.transaction();
            QSqlQuery query(db);
            if (Ensure(db, &failure) &&
                !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(LayoutVersion)))
                failure = query.lastError().text();
            // Releases the statement before commit and close.
            query.finish();
            // Committing only when nothing failed means a failed build is never written as
            // complete.
            if (failure.isEmpty() && !db.commit())
                failure = db.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // The old file is removed only after the new one has been committed. If that removal fails,
    // the old file stays and the temporary file is deleted.
    if (failure.isEmpty() && QFile::exists(Path) && !QFile::remove(Path))
        failure = QStringLiteral("cannot replace ") + Path;
    if (failure.isEmpty() && !QFile::rename(temp, Path))
        failure = QStringLiteral("cannot write ") + Path;
    // On any failure the temporary file is deleted, so no partial .new file is left behind.
    if (!failure.isEmpty()) {
        QFile::remove(temp);
        return HistoryFailure::Fail(Error, failure);
    }
    return true;
}

// Gives the table name used in every statement and in the search index names built from it.
QString THistorySchema::TableName(THistoryTable Table)
{
    switch (Table) {
    case THistoryTable::RoomMessages:
        return QStringLiteral("T_RoomMessages");
    case THistoryTable::OrderHistory:
        return QStringLiteral("T_OrderHistory");
    case THistoryTable::ImMessages:
        return QStringLiteral("T_ImMessages");
    }
    // Reached only for a Table value outside the enumerators.
    return {};
}

QString THistorySchema::InsertSql(THistoryTable Table)
{
    switch (Table) {
    case THistoryTable::RoomMessages:
        // The placeholder order is the order of THistoryInsert::Values. Content is value 3 here
        // and in ImMessages, but value 4 in OrderHistory, which is what
        // THistorySearchIndex::ContentValue returns.
        return QStringLiteral("INSERT INTO T_RoomMessages(FromUser, ToUser, CreateTime, Content, "
                              "RoomID, DeptID, font, FromNickName) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    case THistoryTable::OrderHistory:
        return QStringLiteral("INSERT INTO T_OrderHistory(RoomID, UserID, DeptID, CreateTime, "
                              "Content, ContentCode, font, FromNickName) "
                              "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    case THistoryTable::ImMessages:
        return QStringLiteral("INSERT INTO T_ImMessages(FromUser, ToUser, CreateTime, Content, "
                              "font, FromNickName) VALUES(?, ?, ?, ?, ?, ?)");
    }
    // Reached only for a Table value outside the enumerators.
    return {};
}
