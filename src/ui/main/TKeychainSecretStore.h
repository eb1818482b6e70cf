#pragma once

#include "core/TWorker.h"
#include "ui/main/logic/TSecretStore.h"

#include <deque>
#include <functional>

namespace QKeychain {
class Job;
}

// The desktop's secret service through qtkeychain. Its jobs need an event loop of their own
// that no window handler shares, so they run on a worker of the store's own, one at a time
// in the order asked; each answer comes back to the caller's thread as a queued call. A job
// the service leaves unanswered is given up after a bounded time, so it cannot hold up the
// calls behind it.
class TKeychainSecretStore : public TSecretStore
{
public:
    explicit TKeychainSecretStore(const QString& Service = QStringLiteral("Talvero Quillon"));

    void CheckAvailable(QObject* Context, TAvailableHandler Done) override;
    void ReadPassword(const QString& UserName, QObject* Context, TReadHandler Done) override;
    void WritePassword(const QString& UserName, const QString& Password, QObject* Context,
                       TWriteHandler Done) override;
    void RemovePassword(const QString& UserName, QObject* Context, TDoneHandler Done) override;

private:
    struct TAnswer;
    using TMakeJob = std::function<QKeychain::Job*(QObject* Parent)>;
    using TAnswered = std::function<void(const TAnswer&)>;
    struct TCall
    {
        TMakeJob Make;
        TAnswered Answered; // runs on the store's thread
    };

    // Queues a job (made by Make, parented to the worker's home) behind the ones asked before;
    // Answered gets its outcome. Without a session bus no job is made: the service cannot
    // exist, and asking anyway may start a bus daemon.
    void Run(TMakeJob Make, TAnswered Answered);
    // Worker's thread only.
    void StartNext();
    void Answer(const TAnswered& Answered, const TAnswer& Result);

    QString FService;
    std::optional<bool> FAvailable; // the store's thread
    std::deque<TCall> FCalls;       // the worker's thread
    bool FJobRunning = false;       // the worker's thread
    // Last, so that it stops before the queue it works on goes.
    TWorker FWorker{QStringLiteral("secret store")};
};
