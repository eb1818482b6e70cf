#include "backoffice/TBackOfficeWorker.h"

#include "core/DebugOutput.h"

TBackOfficeWorker::TBackOfficeWorker(const TBackOfficeDatabase& Source, QObject* Parent)
    : QObject(Parent), FSource(Source)
{
    FThread.SetOnStop([this] { FConnection.reset(); });
}

TBackOfficeWorker::~TBackOfficeWorker() = default;

void TBackOfficeWorker::Post(QObject* Context, TErasedJob Job)
{
    const quint64 Ticket = ++FLastTicket;
    const bool WasBusy = IsBusy();
    FWaiting.insert(Ticket, Context);
    if (!WasBusy)
        Q_EMIT BusyChanged(true);
    FThread.Post([this, Ticket, Job = std::move(Job)] {
        // Jobs still queued as the worker stops are skipped: their windows are closing, and
        // each could wait out the time limit. The one running finishes first, as a statement
        // cannot be abandoned half way on every engine.
        if (FThread.Stopping())
            return;
        const TContinuation Continuation = Job(WorkerDatabase());
        // Queued on this object, so it is dropped if the worker is gone before it arrives.
        QMetaObject::invokeMethod(
            this, [this, Ticket, Continuation] { Deliver(Ticket, Continuation); },
            Qt::QueuedConnection);
    });
}

void TBackOfficeWorker::Deliver(quint64 Ticket, const TContinuation& Continuation)
{
    const QPointer<QObject> Context = FWaiting.take(Ticket);
    if (Context)
        Continuation();
    if (!IsBusy())
        Q_EMIT BusyChanged(false);
}

QSqlDatabase TBackOfficeWorker::WorkerDatabase()
{
    if (!FConnection || !FConnection->IsOpen()) {
        FConnection = std::make_unique<TBackOfficeDatabase>();
        QString Error;
        // A failed open leaves a closed connection: the job's statements then fail with the
        // reason, and the next job tries again.
        if (!FConnection->OpenLike(FSource, &Error))
            LogWarning(lcBackOffice(), QStringLiteral("the worker cannot connect: ") + Error);
    }
    return FConnection->Database();
}
