#include "THistoryWriter.h"

#include "THistoryConnection.h"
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
    TPrepared Prepared;
};

bool OpenFor(THistoryConnection& Connection, TPrepared& Prepared, const QString& File)
{
    if (Connection.IsOpen() && Connection.File() == File)
        return true;
    Prepared.clear();
    QString error;
    if (Connection.Open(File, &error))
        return true;
    DebugOutput(QStringLiteral("history: cannot open %1: %2").arg(File, error));
    return false;
}

QSqlQuery& PreparedFor(TPrepared& Prepared, const QSqlDatabase& Db, THistoryTable Table)
{
    std::unique_ptr<QSqlQuery>& query = Prepared[Table];
    if (!query) {
        query = std::make_unique<QSqlQuery>(Db);
        query->prepare(THistorySchema::InsertSql(Table));
    }
    return *query;
}

bool Exec(QSqlDatabase& Db, const char* Sql)
{
    QSqlQuery query(Db);
    if (query.exec(QString::fromLatin1(Sql)))
        return true;
    DebugOutput(QStringLiteral("history: %1 failed: %2")
                    .arg(QString::fromLatin1(Sql), query.lastError().text()));
    return false;
}

void WriteBatch(TWriterState& State, std::deque<THistoryInsert>& Batch)
{
    // Rows for one file go in one transaction; a change of user starts another.
    for (auto begin = Batch.begin(); begin != Batch.end();) {
        auto end = begin;
        while (end != Batch.end() && end->DataFile == begin->DataFile)
            ++end;
        if (!OpenFor(State.Connection, State.Prepared, begin->DataFile)) {
            begin = end;
            continue;
        }
        QSqlDatabase db = State.Connection.Database();
        const bool inTransaction = Exec(db, "BEGIN IMMEDIATE");
        for (auto item = begin; item != end; ++item) {
            QSqlQuery& query = PreparedFor(State.Prepared, db, item->Table);
            for (int i = 0; i < item->Values.size(); ++i)
                query.bindValue(i, item->Values[i]);
            if (!query.exec())
                DebugOutput(QStringLiteral("history: a row was not saved: ") +
                            query.lastError().text());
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
        DebugOutput(QStringLiteral("history: a row could not be queued"));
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
        FChanged.wait(lock, [this] { return FStopping || !FQueue.empty(); });
        if (FQueue.empty())
            break;
        std::deque<THistoryInsert> batch;
        batch.swap(FQueue);
        lock.unlock();
        WriteBatch(state, batch);
        lock.lock();
        FFinished += batch.size();
        FChanged.notify_all();
    }
}
