#pragma once

#include "backoffice/TBackOfficeDatabase.h"
#include "core/TWorker.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <functional>
#include <memory>

// Runs the back office's slow statements on a thread of its own, over a connection of its own
// opened like the GUI's (a connection may only be used by the thread that opened it). Jobs run
// one at a time in the order given; each result comes back on the owner's thread, and is
// dropped when the object that asked for it is gone by then.
class TBackOfficeWorker : public QObject
{
    Q_OBJECT

public:
    // Source must stay open while the worker lives: the worker's connection is cloned from it
    // when the first job runs.
    explicit TBackOfficeWorker(const TBackOfficeDatabase& Source, QObject* Parent = nullptr);
    ~TBackOfficeWorker() override;

    // Job(QSqlDatabase) runs on the worker's thread; Done(result) on this object's thread,
    // unless Context was destroyed first.
    template <class TJob, class TDone> void Run(QObject* Context, TJob Job, TDone Done)
    {
        Post(Context, [Job = std::move(Job), Done = std::move(Done)](QSqlDatabase Db) mutable {
            auto Result = Job(Db);
            return TContinuation(
                [Done, Result = std::move(Result)]() mutable { Done(std::move(Result)); });
        });
    }

    bool IsBusy() const { return !FWaiting.isEmpty(); }

Q_SIGNALS:
    void BusyChanged(bool Busy);

private:
    using TContinuation = std::function<void()>;
    using TErasedJob = std::function<TContinuation(QSqlDatabase)>;

    void Post(QObject* Context, TErasedJob Job);
    void Deliver(quint64 Ticket, const TContinuation& Continuation);
    QSqlDatabase WorkerDatabase();

    const TBackOfficeDatabase& FSource;
    // Touched on the worker's thread only.
    std::unique_ptr<TBackOfficeDatabase> FConnection;
    quint64 FLastTicket = 0;
    QHash<quint64, QPointer<QObject>> FWaiting;
    // Last, so it stops first: the connection above is closed on its thread as it stops.
    TWorker FThread{QStringLiteral("back-office worker")};
};
