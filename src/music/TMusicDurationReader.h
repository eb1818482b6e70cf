#pragma once

#include "core/TWorker.h"

#include <QObject>
#include <QStringList>

// Reads the lengths of music files on a worker of its own, one file at a time, so that a
// folder of hundreds of pieces never holds up the window that lists them. Each result arrives
// as a queued signal on the reader's thread; a file that cannot be read, or takes longer than
// the time-out to open, gives 0.
class TMusicDurationReader : public QObject
{
    Q_OBJECT

public:
    explicit TMusicDurationReader(QObject* Parent = nullptr);
    // Stops reading; results not yet delivered are dropped.
    ~TMusicDurationReader() override;

    void Start(const QStringList& Files, int TimeoutMs = 5000);

Q_SIGNALS:
    void DurationRead(const QString& File, qint64 Milliseconds);
    void Finished();

private:
    TWorker FWorker{QStringLiteral("music durations"), QThread::LowPriority};
};
