/*
 * Starts a duration worker on the reader's worker thread and forwards the worker's per-file
 * results and its end to this reader as queued signals.
 */
#include "TMusicDurationReader.h"

#include "music/TMusicDurationWorker.h"

TMusicDurationReader::TMusicDurationReader(QObject* Parent) : QObject(Parent) {}

TMusicDurationReader::~TMusicDurationReader() = default;

void TMusicDurationReader::Start(const QStringList& Files, int TimeoutMs)
{
    // The lambda captures the list and time-out by value because it runs later, on the worker
    // thread, where the worker and its player are then created.
    FWorker.Post([this, Files, TimeoutMs] {
        // The player lives and dies on the worker's thread, as its pipeline requires.
        auto* worker = new TMusicDurationWorker(Files, TimeoutMs);
        worker->setParent(FWorker.Home());
        connect(worker, &TMusicDurationWorker::DurationRead, this,
                &TMusicDurationReader::DurationRead, Qt::QueuedConnection);
        connect(worker, &TMusicDurationWorker::Finished, this, &TMusicDurationReader::Finished,
                Qt::QueuedConnection);
        worker->Run();
    });
}
