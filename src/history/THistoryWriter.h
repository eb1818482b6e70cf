#pragma once

#include "THistoryInsert.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

// Writes history rows on a thread of its own, so a save costs the caller a queue push however
// slow the disk is. Whatever has queued up while a batch was being written goes into the next
// batch as one transaction. Rows that cannot be written are dropped with a line on the debug
// output, never reported to the caller. Destruction writes what is still queued.
class THistoryWriter
{
public:
    THistoryWriter();
    ~THistoryWriter();
    THistoryWriter(const THistoryWriter&) = delete;
    THistoryWriter& operator=(const THistoryWriter&) = delete;

    void Enqueue(THistoryInsert Item) noexcept;

    // Waits until everything queued before the call has been written or dropped; false when
    // that takes longer than TimeoutMs.
    bool WaitForSaves(int TimeoutMs);

private:
    void Run();

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<THistoryInsert> FQueue;
    std::uint64_t FQueued = 0;
    std::uint64_t FFinished = 0;
    bool FStopping = false;
    std::thread FThread;
};
