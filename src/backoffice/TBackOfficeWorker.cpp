#include "backoffice/TBackOfficeWorker.h"

#include "core/DebugOutput.h"

TBackOfficeWorker::TBackOfficeWorker(const TBackOfficeDatabase& Source, QObject* Parent)
    : QObject(Parent), FSource(Source), FOnThread(new QObject)
{
    FThread.setObjectName(QStringLiteral("back-office worker"));
    FOnThread->moveToThread(&FThread);
    // The connection belongs to the worker's thread, so it is closed there, as the thread ends.
    connect(
        &FThread, &QThread::finished, FOnThread, [this] { FConnection.reset(); },
        Qt::DirectConnection);
    FThread.start();
}

TBackOfficeWorker::~TBackOfficeWorker()
{
    // Jobs still queued are skipped; the one running finishes first, as a statement cannot be
    // abandoned half way on every engine.
    FThread.requestInterruption();
    FThread.quit();
    FThread.wait();
    delete FOnThread;
}

void TBackOfficeWorker::Post(QObject* Context, TErasedJob Job)
{
    const quint64 Ticket = ++FLastTicket;
    const bool WasBusy = IsBusy();
    FWaiting.insert(Ticket, Context);
    if (!WasBusy)
        Q_EMIT BusyChanged(true);
    QMetaObject::invokeMethod(
        FOnThread,
        [this, Ticket, Job = std::move(Job)] {
            if (FThread.isInterruptionRequested())
                return;
            const TContinuation Continuation = Job(WorkerDatabase());
            QMetaObject::invokeMethod(
                this, [this, Ticket, Continuation] { Deliver(Ticket, Continuation); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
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
