#pragma once

#include <QSqlDatabase>
#include <QString>

// The three tables the history file holds, with the indexes that let each view find its rows
// already in display order.
enum class THistoryTable
{
    RoomMessages,
    OrderHistory,
    ImMessages,
};

// Every table, in the order searches and the search index walk them.
inline constexpr THistoryTable AllHistoryTables[] = {
    THistoryTable::RoomMessages, THistoryTable::OrderHistory, THistoryTable::ImMessages};

class THistorySchema
{
public:
    // The layout this version writes, kept in the file's user_version; a file with a higher
    // one comes from a later version.
    static constexpr int LayoutVersion = 1;

    // Creates whatever tables and indexes are missing; a complete file is left untouched.
    static bool Ensure(QSqlDatabase& Db, QString* Error = nullptr);

    // Writes an empty history file at Path, replacing any file there only once the new one is
    // complete.
    static bool CreateFile(const QString& Path, QString* Error = nullptr);

    static QString TableName(THistoryTable Table);
    static QString InsertSql(THistoryTable Table);
};
