#include "THistoryWriter.h"

#include "HistorySearchText.h"
#include "THistoryConnection.h"
#include "THistorySearchIndex.h"
#include "core/DebugOutput.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

using TPrepared = std::map<THistoryTable, std::unique_ptr<QSqlQuery>>;

// What the writing thread keeps between batches; the prepared statements are declared last so
// they go before the connection they belong to.
struct TWriterState
{
    THistoryConnection Connection;
    bool Searchable = false;         // the file has its search index
    bool Backlog = false;            // and older rows still wait to be indexed
    std::deque<THistoryInsert> Held; // rows no file would take yet, oldest first
    bool Holding = false;            // the user has been told rows are held
    bool OverflowTold = false;
    TPrepared Prepared;
    TPrepared Indexing;
};

namespace {

// Rows indexed in one step of the backlog: small enough that a save arriving meanwhile waits
// only a moment for the writer.
constexpr int BacklogStep = 500;

THistoryFault OpenFor(TWriterState& State, const QString& File, QString& Detail)
{
    if (State.Connection.IsOpen() && State.Connection.File() == File)
        return THistoryFault::None;
    State.Prepared.clear();
    State.Indexing.clear();
    State.Searchable = State.Backlog = false;
    // The path is always the user's own history file, so one that went missing is made
    // again where the viewer looks for it.
    if (!QFileInfo::exists(File) && !THistorySchema::CreateFile(File, &Detail))
        return THistoryFault::ReadOnly;
    if (!State.Connection.Open(File, &Detail, true)) {
        LogWarning(lcHistory(), QStringLiteral("cannot open %1: %2").arg(File, Detail));
        return State.Connection.Fault();
    }
    QSqlDatabase db = State.Connection.Database();
    State.Searchable = THistorySearchIndex::IsAvailable(db);
    State.Backlog = State.Searchable && THistorySearchIndex::HasBacklog(db);
    return THistoryFault::None;
}

// Keeps the damaged file and its journal under one new name, side by side as SQLite pairs
// them, and puts an empty file in its place.
bool MoveAside(TWriterState& State, const QString& File, QString& MovedTo)
{
    State.Prepared.clear();
    State.Indexing.clear();
    State.Connection.Close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    MovedTo = File + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(MovedTo); ++n)
        MovedTo = File + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(File, MovedTo))
        return false;
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(File + suffix) && !QFile::rename(File + suffix, MovedTo + suffix))
            QFile::remove(File + suffix);
    QString error;
    if (!THistorySchema::CreateFile(File, &error))
        LogWarning(lcHistory(), QStringLiteral("cannot create %1: %2").arg(File, error));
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
    QSqlQuery& query =
        PreparedFor(State.Indexing, Db, Item.Table, THistorySearchIndex::IndexRowSql(Item.Table));
    query.bindValue(0, ID);
    query.bindValue(
        1, HistorySearchText(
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

THistoryFault Failed(const QSqlQuery& Query, QString& Detail)
{
    Detail = Query.lastError().text();
    const THistoryFault fault = ClassifyHistoryError(Query.lastError());
    // Beginning or committing fails for the file, never for a row.
    return fault == THistoryFault::Other || fault == THistoryFault::None
               ? THistoryFault::WriteFailed
               : fault;
}

using TIt = std::deque<THistoryInsert>::iterator;

// Writes one file's rows as one transaction. A fault of the file rolls all of them back, so
// they can be kept and tried again as a whole; a row whose own statement fails is dropped.
THistoryFault WriteGroup(TWriterState& State, TIt Begin, TIt End, QString& Detail)
{
    QSqlDatabase db = State.Connection.Database();
    QSqlQuery tx(db);
    if (!tx.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return Failed(tx, Detail);
    for (auto item = Begin; item != End; ++item) {
        if (item->OpenOnly)
            continue;
        QSqlQuery& query =
            PreparedFor(State.Prepared, db, item->Table, THistorySchema::InsertSql(item->Table));
        for (int i = 0; i < item->Values.size(); ++i)
            query.bindValue(i, item->Values[i]);
        if (query.exec()) {
            if (State.Searchable)
                IndexRow(State, db, *item, query.lastInsertId().toLongLong());
            continue;
        }
        const THistoryFault fault = ClassifyHistoryError(query.lastError());
        if (fault == THistoryFault::Other || fault == THistoryFault::None) {
            LogWarning(lcHistory(),
                       QStringLiteral("a row was not saved: ") + query.lastError().text());
            continue;
        }
        Detail = query.lastError().text();
        query.finish();
        tx.exec(QStringLiteral("ROLLBACK"));
        return fault;
    }
    if (tx.exec(QStringLiteral("COMMIT")))
        return THistoryFault::None;
    const THistoryFault fault = Failed(tx, Detail);
    tx.exec(QStringLiteral("ROLLBACK"));
    return fault;
}

bool IsDamage(THistoryFault Fault)
{
    return Fault == THistoryFault::Damaged || Fault == THistoryFault::NewerLayout;
}

// Opens and writes one file's rows; a damaged file is moved aside once and the rows go to the
// fresh one. The fault that kept the rows out, None when they are in.
THistoryFault WriteFile(TWriterState& State, TIt Begin, TIt End,
                        const THistoryWriter::TOnProblem& Report, QString& Detail)
{
    const QString file = Begin->DataFile;
    THistoryFault fault = OpenFor(State, file, Detail);
    if (fault == THistoryFault::None)
        fault = WriteGroup(State, Begin, End, Detail);
    if (!IsDamage(fault))
        return fault;
    QString movedTo;
    if (!MoveAside(State, file, movedTo)) {
        LogWarning(lcHistory(), QStringLiteral("cannot move the damaged %1 aside").arg(file));
        return THistoryFault::ReadOnly;
    }
    LogWarning(lcHistory(),
               QStringLiteral("%1 was damaged (%2), moved to %3").arg(file, Detail, movedTo));
    if (Report)
        Report({THistoryProblem::MovedAside, fault, file, movedTo, Detail, 0, 0});
    fault = OpenFor(State, file, Detail);
    if (fault == THistoryFault::None)
        fault = WriteGroup(State, Begin, End, Detail);
    return IsDamage(fault) ? THistoryFault::WriteFailed : fault;
}

void WriteBatch(TWriterState& State, std::deque<THistoryInsert>& Batch, int MaxHeld,
                const THistoryWriter::TOnProblem& Report)
{
    // Rows for one file go in one transaction; a change of user starts another.
    bool wrote = false;
    for (auto begin = Batch.begin(); begin != Batch.end();) {
        auto end = begin;
        while (end != Batch.end() && end->DataFile == begin->DataFile)
            ++end;
        QString detail;
        const THistoryFault fault = WriteFile(State, begin, end, Report, detail);
        wrote = wrote || fault == THistoryFault::None;
        if (fault != THistoryFault::None) {
            for (auto item = begin; item != end; ++item)
                if (!item->OpenOnly)
                    State.Held.push_back(std::move(*item));
            if (!State.Holding && Report)
                Report({THistoryProblem::Held, fault, begin->DataFile, {}, detail, MaxHeld, 0});
            State.Holding = true;
        }
        begin = end;
    }
    if (qsizetype(State.Held.size()) > MaxHeld) {
        const qsizetype dropped = qsizetype(State.Held.size()) - MaxHeld;
        State.Held.erase(State.Held.begin(), State.Held.begin() + dropped);
        LogWarning(lcHistory(), QStringLiteral("%1 rows held in memory were dropped").arg(dropped));
        if (!State.OverflowTold && Report)
            Report(
                {THistoryProblem::Overflowed, THistoryFault::None, {}, {}, {}, MaxHeld, dropped});
        State.OverflowTold = true;
    }
    // Only a write that went through ends the trouble; a failed opening with no rows to keep
    // has not.
    if (State.Held.empty() && State.Holding && wrote) {
        State.Holding = State.OverflowTold = false;
        if (Report)
            Report({THistoryProblem::Recovered, THistoryFault::None, {}, {}, {}, MaxHeld, 0});
    }
}

} // namespace

THistoryWriter::THistoryWriter(TOnProblem OnProblem)
    : FOnProblem(std::move(OnProblem)), FWorker(QStringLiteral("history writer"))
{
    // The connection belongs to the worker's thread and must be gone before the thread ends.
    FWorker.SetOnStop([this] {
        if (FState && !FState->Held.empty())
            LogWarning(lcHistory(), QStringLiteral("%1 rows could not be saved before closing")
                                        .arg(FState->Held.size()));
        FState.reset();
    });
    FWorker.Post([this] {
        FState = std::make_unique<TWriterState>();
        FRetry = new QTimer(FWorker.Home());
        FRetry->setSingleShot(true);
        QObject::connect(FRetry, &QTimer::timeout, FWorker.Home(), [this] { Drain(); });
    });
}

THistoryWriter::~THistoryWriter()
{
    // The worker writes what is still queued before it stops; rows held back stay unwritten,
    // as waiting for a refusing file could hold the program's exit for good.
    FWorker.Post([this] { Drain(); });
}

void THistoryWriter::Enqueue(THistoryInsert Item) noexcept
{
    try {
        {
            std::lock_guard lock(FMutex);
            FQueue.push_back(std::move(Item));
            ++FQueued;
        }
        PostDrain();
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

// One drain waits in the worker's queue at a time; it takes everything queued by then.
void THistoryWriter::PostDrain()
{
    {
        std::lock_guard lock(FMutex);
        if (std::exchange(FDrainPosted, true))
            return;
    }
    FWorker.Post([this] { Drain(); });
}

// Whatever has queued up while the previous batch was written goes in as one batch; held rows
// are retried with it, or when the retry timer ends; with nothing to write, the backlog of
// rows not yet indexed is worked off one step at a time, so a save never waits long for it.
void THistoryWriter::Drain()
{
    TWriterState& state = *FState;
    std::deque<THistoryInsert> batch;
    {
        std::lock_guard lock(FMutex);
        batch.swap(FQueue);
        FDrainPosted = false;
    }
    const std::uint64_t fresh = batch.size();
    if (batch.empty() && state.Held.empty()) {
        // The backlog keeps in the file for the next start.
        if (state.Backlog && !FWorker.Stopping()) {
            IndexBacklogStep(state);
            if (state.Backlog)
                PostDrain();
        }
        return;
    }
    FRetry->stop();
    // Held rows are older than anything queued since, so they go first.
    batch.insert(batch.begin(), std::make_move_iterator(state.Held.begin()),
                 std::make_move_iterator(state.Held.end()));
    state.Held.clear();
    WriteBatch(state, batch, FMaxHeldRows, FOnProblem);
    FHeldRows = qsizetype(state.Held.size());
    {
        std::lock_guard lock(FMutex);
        FFinished += fresh;
    }
    FChanged.notify_all();
    if (!state.Held.empty()) {
        if (!FWorker.Stopping())
            FRetry->start(FRetryMs.load());
    } else if (state.Backlog) {
        PostDrain();
    }
}
