#pragma once

#include "THistoryFault.h"
#include "THistoryInsert.h"

#include "core/TWorker.h"

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QTimer;
struct TWriterState;

// Writes history rows on a worker of its own, so a save costs the caller a queue push however
// slow the disk is. Whatever has queued up while a batch was being written goes into the next
// batch as one transaction.
//
// A file that is damaged (not a database, broken pages, a later version's layout) is moved
// aside as "<file>.damaged-<time>" and a fresh one takes the rows. Rows a file cannot take for
// now (locked by another program, read-only, disk full, file size limit) are kept in memory, up
// to a cap beyond which the oldest go, and tried again every RetryMs and with each new row.
// Each of these is told once through OnProblem, on the writer's thread; a row whose own
// statement fails is dropped with a line on the debug output. Destruction writes what is still
// queued; rows the file still refuses then are lost, with a line on the debug output.
class THistoryWriter
{
public:
    using TOnProblem = std::function<void(const THistoryProblem&)>;

    static constexpr int DefaultMaxHeldRows = 20000;
    static constexpr int DefaultRetryMs = 3000;

    explicit THistoryWriter(TOnProblem OnProblem = {});
    ~THistoryWriter();
    THistoryWriter(const THistoryWriter&) = delete;
    THistoryWriter& operator=(const THistoryWriter&) = delete;

    void Enqueue(THistoryInsert Item) noexcept;

    // Waits until everything queued before the call has been written, dropped or kept in
    // memory; false when that takes longer than TimeoutMs.
    bool WaitForSaves(int TimeoutMs);

    void SetMaxHeldRows(int Value) { FMaxHeldRows = qMax(Value, 1); }
    int MaxHeldRows() const { return FMaxHeldRows; }
    void SetRetryMs(int Value) { FRetryMs = qMax(Value, 1); }
    // Rows kept in memory because their file would not take them.
    qsizetype HeldRows() const { return FHeldRows; }

private:
    // On the worker's thread.
    void Drain();
    void PostDrain();

    const TOnProblem FOnProblem;
    std::atomic<int> FMaxHeldRows = DefaultMaxHeldRows;
    std::atomic<int> FRetryMs = DefaultRetryMs;
    std::atomic<qsizetype> FHeldRows = 0;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<THistoryInsert> FQueue;
    std::uint64_t FQueued = 0;
    std::uint64_t FFinished = 0;
    bool FDrainPosted = false;
    // Made, used and released on the worker's thread only.
    std::unique_ptr<TWriterState> FState;
    QTimer* FRetry = nullptr;
    // Last, so it stops (writing what is still queued) before the members above go.
    TWorker FWorker;
};
