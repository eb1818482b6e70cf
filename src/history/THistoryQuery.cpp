/*
 * Runs history statements over a connection owned by the caller. RunHistoryStatement prepares a
 * statement, binds its values by position and executes it. BookmarkHistoryView uses it to step
 * through a view's keys one block at a time, which yields THistoryPager's bookmarks and row count.
 * ReadHistoryRows turns a page statement's result into rows. Every failure is reported through
 * HistoryFailure::Fail with the query's error text.
 */
#include "THistoryQuery.h"

#include "HistoryFailure.h"

#include <QSqlError>

namespace {

// The key of the single row the statement selects, if there is one.
bool ReadKey(QSqlDatabase& Db, const THistoryStatement& Statement, THistoryKey& Key, bool& Found,
             QString* Error)
{
    QSqlQuery query(Db);
    if (!RunHistoryStatement(query, Statement, Error))
        return false;
    // Success with Found false means no row lies at that offset. Column 0 is CreateTime and column
    // 1 is ID.
    Found = query.next();
    if (Found)
        Key = {query.value(0).toString(), query.value(1).toLongLong()};
    return true;
}

} // namespace

bool RunHistoryStatement(QSqlQuery& Query, const THistoryStatement& Statement, QString* Error)
{
    // Forward-only, so the driver does not keep rows that have already been read.
    Query.setForwardOnly(true);
    if (!Query.prepare(Statement.Sql))
        return HistoryFailure::Fail(Error, Query.lastError().text());
    for (int i = 0; i < Statement.Values.size(); ++i)
        Query.bindValue(i, Statement.Values[i]);
    if (!Query.exec())
        return HistoryFailure::Fail(Error, Query.lastError().text());
    return true;
}

bool BookmarkHistoryView(QSqlDatabase& Db, const THistoryView& View, int BlockRows,
                         std::vector<THistoryKey>& Bookmarks, int& Count, QString* Error,
                         const std::function<bool()>& Cancelled)
{
    THistoryKey key;
    bool found = false;
    // The first bookmark is the row at offset 0. Each later one is the single row BlockRows past
    // the previous bookmark, so one pass costs one short statement per block.
    if (!ReadKey(Db, View.KeysStatement(nullptr, 0, 1), key, found, Error))
        return false;
    while (found) {
        if (Cancelled && Cancelled())
            return HistoryFailure::Fail(Error,
                                        QStringLiteral("counting the history view was cancelled"));
        Bookmarks.push_back(key);
        if (!ReadKey(Db, View.KeysStatement(&key, BlockRows, 1), key, found, Error))
            return false;
    }
    // An empty view keeps Count at zero and has no bookmarks.
    Count = 0;
    if (Bookmarks.empty())
        return true;
    QSqlQuery query(Db);
    // A count statement that returns no row is also a failure.
    if (!RunHistoryStatement(query, View.CountStatement(&Bookmarks.back(), BlockRows), Error) ||
        !query.next())
        return HistoryFailure::Fail(Error, query.lastError().text());
    // With three bookmarks, BlockRows 1000 and 250 rows counted from the last bookmark, Count is 2
    // * 1000 + 250 = 2250.
    Count = static_cast<int>(Bookmarks.size() - 1) * BlockRows + query.value(0).toInt();
    return true;
}

bool ReadHistoryRows(QSqlDatabase& Db, const THistoryStatement& Statement,
                     std::vector<THistoryRow>& Rows, QString* Error)
{
    QSqlQuery query(Db);
    if (!RunHistoryStatement(query, Statement, Error))
        return false;
    while (query.next())
        Rows.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString(),
                        query.value(4).toString()});
    return true;
}
