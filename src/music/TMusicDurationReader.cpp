#include "TMusicDurationReader.h"

#include "music/TMusicDurationWorker.h"

TMusicDurationReader::TMusicDurationReader(QObject* Parent) : QObject(Parent) {}

TMusicDurationReader::~TMusicDurationReader()
{
    FThread.quit();
    FThread.wait();
}

void TMusicDurationReader::Start(const QStringList& Files, int TimeoutMs)
{
    auto* worker = new TMusicDurationWorker(Files, TimeoutMs);
    worker->moveToThread(&FThread);
    connect(&FThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &TMusicDurationWorker::DurationRead, this,
            &TMusicDurationReader::DurationRead, Qt::QueuedConnection);
    connect(worker, &TMusicDurationWorker::Finished, this, &TMusicDurationReader::Finished,
            Qt::QueuedConnection);
    FThread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(worker, &TMusicDurationWorker::Run, Qt::QueuedConnection);
}
