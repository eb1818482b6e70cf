#include "core/TWorker.h"

TWorker::TWorker(const QString& Name, QThread::Priority Priority, QObject* Parent)
    : QObject(Parent), FHome(new QObject)
{
    FThread.setObjectName(Name);
    FHome->moveToThread(&FThread);
    // Runs on the worker's thread as it ends, so what was made there goes there.
    connect(
        &FThread, &QThread::finished, FHome,
        [this] {
            if (FOnStop)
                FOnStop();
            qDeleteAll(FHome->children());
        },
        Qt::DirectConnection);
    FThread.start(Priority);
}

TWorker::~TWorker()
{
    FStopping = true;
    // Queued behind the work already posted, so that work still runs.
    QMetaObject::invokeMethod(
        FHome, [this] { FThread.quit(); }, Qt::QueuedConnection);
    FThread.wait();
    delete FHome;
}

void TWorker::Post(std::function<void()> Work)
{
    QMetaObject::invokeMethod(FHome, std::move(Work), Qt::QueuedConnection);
}
