#include "THistorySearch.h"

#include "HistoryFailure.h"
#include "THistoryQuery.h"
#include "THistorySearchIndex.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace {

// Where a search reads the words of a table (alias s): the rows, the key joining them to the
// history table, the words and the condition with the value it binds.
struct TSource
{
    QString From;
    QString Key;
    QString Words;
    THistoryStatement Condition;
};

TSource SourceFor(THistoryTable Table, const QString& Needle)
{
    const QString index = THistorySearchIndex::IndexTable(Table);
    if (Needle.toUcs4().size() >= THistorySearch::IndexedLength) {
        // One phrase, so the needle's own quotes and operators are plain text.
        QString phrase = Needle;
        phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return {
            index,
            QStringLiteral("s.rowid"),
            QStringLiteral("s.Words"),
            {QStringLiteral("s.Words MATCH ?"), {QLatin1Char('"') + phrase + QLatin1Char('"')}}};
    }
    // The trigram index cannot answer a needle of fewer than three characters, and SQLite 3.40
    // misreads such a LIKE on the index table, so the plain copy of the words the index keeps
    // beside it is scanned.
    QString pattern = Needle;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return {index + QStringLiteral("_content"),
            QStringLiteral("s.id"),
            QStringLiteral("s.c0"),
            {QStringLiteral("s.c0 LIKE ? ESCAPE '\\'"),
             {QLatin1Char('%') + pattern + QLatin1Char('%')}}};
}

QString SourceColumns(THistoryTable Table)
{
    switch (Table) {
    case THistoryTable::OrderHistory:
        return QStringLiteral("t.UserID, t.FromNickName, '', t.RoomID, t.DeptID");
    case THistoryTable::ImMessages:
        return QStringLiteral("t.FromUser, t.FromNickName, t.ToUser, 0, ''");
    case THistoryTable::RoomMessages:
        break;
    }
    return QStringLiteral("t.FromUser, t.FromNickName, t.ToUser, t.RoomID, t.DeptID");
}

bool Later(const THistoryHit& A, const THistoryHit& B)
{
    if (A.CreateTime != B.CreateTime)
        return A.CreateTime > B.CreateTime;
    if (A.Table != B.Table)
        return A.Table > B.Table;
    return A.ID > B.ID;
}

} // namespace

QString THistorySearch::Normalized(const QString& Needle)
{
    return Needle.simplified();
}

THistoryStatement THistorySearch::HitsStatement(THistoryTable Table, const QString& Needle,
                                                int Limit)
{
    const TSource source = SourceFor(Table, Needle);
    THistoryStatement result;
    result.Sql = QStringLiteral("SELECT t.ID, t.CreateTime, ") + SourceColumns(Table) +
                 QStringLiteral(", ") + source.Words +
                 // The count of every match comes with the hits, so the words are read once.
                 QStringLiteral(", COUNT(*) OVER () FROM ") + source.From +
                 QStringLiteral(" s JOIN ") + THistorySchema::TableName(Table) +
                 QStringLiteral(" t ON t.ID = ") + source.Key + QStringLiteral(" WHERE ") +
                 source.Condition.Sql +
                 QStringLiteral(" ORDER BY t.CreateTime DESC, t.ID DESC LIMIT ?");
    result.Values = source.Condition.Values;
    result.Values << Limit;
    return result;
}

bool THistorySearch::Run(QSqlDatabase& Db, const QString& Needle, int Limit,
                         THistorySearchResult& Result, QString* Error)
{
    Result = {};
    const QString needle = Normalized(Needle);
    if (needle.isEmpty())
        return true;
    if (!THistorySearchIndex::IsAvailable(Db))
        return HistoryFailure::Fail(Error, QStringLiteral("此记录文件不支持搜索"));
    // One read transaction: the hits of every table and the indexing state come from the same
    // state of the file.
    Db.transaction();
    bool ok = true;
    for (const THistoryTable table : AllHistoryTables) {
        QSqlQuery query(Db);
        ok = RunHistoryStatement(query, HitsStatement(table, needle, Limit), Error);
        bool first = true;
        while (ok && query.next()) {
            if (std::exchange(first, false))
                Result.Total += query.value(8).toInt();
            Result.Hits.push_back({table, query.value(0).toLongLong(), query.value(1).toString(),
                                   query.value(2).toString(), query.value(3).toString(),
                                   query.value(4).toString(), query.value(5).toInt(),
                                   query.value(6).toString(), query.value(7).toString()});
        }
        if (!ok)
            break;
    }
    if (ok)
        Result.Indexing = THistorySearchIndex::HasBacklog(Db);
    Db.commit();
    if (!ok) {
        Result = {};
        return false;
    }
    std::sort(Result.Hits.begin(), Result.Hits.end(), Later);
    if (Result.Hits.size() > static_cast<size_t>(std::max(Limit, 0)))
        Result.Hits.resize(static_cast<size_t>(std::max(Limit, 0)));
    return true;
}
