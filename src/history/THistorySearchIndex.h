#pragma once

#include "THistorySchema.h"

#include <QSqlDatabase>
#include <QString>

// The full-text index of a history file: one trigram table per history table holding the words
// of each row (HistorySearchText) under the row's ID. New rows are indexed by the writer in the
// transaction that saves them; deleting a row drops its words through a trigger. Rows a file
// held before it had the index are its backlog, indexed newest first in small steps by the
// writer thread while it has nothing else to do.
class THistorySearchIndex
{
public:
    // Creates the index tables, their triggers and the backlog record where missing. Rows
    // present when the index is first created become the backlog.
    static bool Ensure(QSqlDatabase& Db, QString* Error = nullptr);

    // True when the file has the index tables and their triggers (the SQLite in use may lack
    // FTS5).
    static bool IsAvailable(QSqlDatabase& Db);
    // True while older rows are still waiting to be indexed.
    static bool HasBacklog(QSqlDatabase& Db);

    // Indexes up to MaxRows rows of the backlog in one transaction of its own. Returns whether
    // backlog remains; false with Error set when the step failed.
    static bool IndexBacklog(QSqlDatabase& Db, int MaxRows, QString* Error = nullptr);

    static QString IndexTable(THistoryTable Table);
    // The statement indexing one row: its ID and its words.
    static QString IndexRowSql(THistoryTable Table);
    // Where the content is among the values of THistorySchema::InsertSql(Table).
    static int ContentValue(THistoryTable Table);
};
