#include "THistoryWriter.h"

#include "HistorySearchText.h"
#include "THistoryConnection.h"
#include "THistorySearchIndex.h"
#include "core/DebugOutput.h"

#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <map>
#include <memory>

namespace {

using TPrepared = std::map<THistoryTable, std::unique_ptr<QSqlQuery>>;

// What the writing thread keeps between batches; the prepared statements are declared last so
// they go before the connection they belong to.
struct TWriterState
{
    THistoryConnection Connection;
    bool Searchable = false; // the file has its search index
    bool Backlog = false;    // and older rows still wait to be indexed
    TPrepared Prepared;
    TPrepared Indexing;
};

// Rows indexed in one step of the backlog: small enough that a save arriving meanwhile waits
// only a moment for the writer.
constexpr int BacklogStep = 500;

bool OpenFor(TWriterState& State, const QString& File)
{
    if (State.Connection.IsOpen() && State.Connection.File() == File)
        return true;
    State.Prepared.clear();
    State.Indexing.clear();
    QString error;
    if (!State.Connection.Open(File, &error)) {
        State.Searchable = State.Backlog = false;
        LogWarning(lcHistory(), QStringLiteral("cannot open %1: %2").arg(File, error));
        return false;
    }
    QSqlDatabase db = State.Connection.Database();
    State.Searchable = THistorySearchIndex::IsAvailable(db);
    State.Backlog = State.Searchable && THistorySearchIndex::HasBacklog(db);
    return true;
}

QSqlQuery& PreparedFor(TPrepared& Prepared, const QSqlDatabase& Db, THistoryTable Table,
                       const QString& Sql)
{
    std::unique_ptr<QSqlQuery>& query = Prepared[Table];
    if (!query) {
        query = std::make_unique<QSqlQuery>(Db);
        query->prepare(Sql);
    }
    return *query;
}

void IndexRow(TWriterState& State, const QSqlDatabase& Db, const THistoryInsert& Item, qint64 ID)
{
    QSqlQuery& query = PreparedFor(State.Indexing, Db, Item.Table,
                                   THistorySearchIndex::IndexRowSql(Item.Table));
    query.bindValue(0, ID);
    query.bindValue(1, HistorySearchText(
                           Item.Values.value(THistorySearchIndex::ContentValue(Item.Table)).toString()));
    if (!query.exec())
        LogInfo(lcHistory(), QStringLiteral("a row was not indexed: ") + query.lastError().text());
}

void IndexBacklogStep(TWriterState& State)
{
    QSqlDatabase db = State.Connection.Database();
    QString error;
    State.Backlog = THistorySearchIndex::IndexBacklog(db, BacklogStep, &error);
    if (!error.isEmpty())
        LogInfo(lcHistory(), QStringLiteral("indexing older rows stopped: ") + error);
}

bool Exec(QSqlDatabase& Db, const char* Sql)
{
    QSqlQuery query(Db);
    if (query.exec(QString::fromLatin1(Sql)))
        return true;
    LogWarning(
        lcHistory(),
        QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(Sql), query.lastError().text()));
    return false;
}

void WriteBatch(TWriterState& State, std::deque<THistoryInsert>& Batch)
{
    // Rows for one file go in one transaction; a change of user starts another.
    for (auto begin = Batch.begin(); begin != Batch.end();) {
        auto end = begin;
        while (end != Batch.end() && end->DataFile == begin->DataFile)
            ++end;
        if (!OpenFor(State, begin->DataFile)) {
            begin = end;
            continue;
        }
        QSqlDatabase db = State.Connection.Database();
        const bool inTransaction = Exec(db, "BEGIN IMMEDIATE");
        for (auto item = begin; item != end; ++item) {
            if (item->OpenOnly)
                continue;
            QSqlQuery& query = PreparedFor(State.Prepared, db, item->Table,
                                           THistorySchema::InsertSql(item->Table));
            for (int i = 0; i < item->Values.size(); ++i)
                query.bindValue(i, item->Values[i]);
            if (!query.exec())
                LogWarning(lcHistory(),
                           QStringLiteral("a row was not saved: ") + query.lastError().text());
            else if (State.Searchable)
                IndexRow(State, db, *item, query.lastInsertId().toLongLong());
        }
        if (inTransaction && !Exec(db, "COMMIT"))
            Exec(db, "ROLLBACK");
        begin = end;
    }
}

} // namespace

THistoryWriter::THistoryWriter() : FThread([this] { Run(); }) {}

THistoryWriter::~THistoryWriter()
{
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void THistoryWriter::Enqueue(THistoryInsert Item) noexcept
{
    try {
        {
            std::lock_guard lock(FMutex);
            FQueue.push_back(std::move(Item));
            ++FQueued;
        }
        FChanged.notify_all();
    } catch (...) {
        LogWarning(lcHistory(), QStringLiteral("a row could not be queued"));
    }
}

bool THistoryWriter::WaitForSaves(int TimeoutMs)
{
    std::unique_lock lock(FMutex);
    const std::uint64_t target = FQueued;
    return FChanged.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                             [&] { return FFinished >= target; });
}

void THistoryWriter::Run()
{
    // The connection belongs to this thread and must be gone before the thread ends.
    TWriterState state;
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [&] { return FStopping || !FQueue.empty() || state.Backlog; });
        if (FQueue.empty()) {
            if (FStopping)
                break; // the backlog keeps in the file for the next start
            lock.unlock();
            IndexBacklogStep(state);
            lock.lock();
            continue;
        }
        std::deque<THistoryInsert> batch;
        batch.swap(FQueue);
        lock.unlock();
        WriteBatch(state, batch);
        lock.lock();
        FFinished += batch.size();
        FChanged.notify_all();
    }
}
