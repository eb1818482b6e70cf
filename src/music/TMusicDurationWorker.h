#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QMediaPlayer;

// The half of TMusicDurationReader that lives on its thread: opens each file in a silent
// player and takes the length once the media has loaded.
class TMusicDurationWorker : public QObject
{
    Q_OBJECT

public:
    TMusicDurationWorker(QStringList Files, int TimeoutMs);

    void Run();

Q_SIGNALS:
    void DurationRead(const QString& File, qint64 Milliseconds);
    void Finished();

private:
    void OpenNext();
    void OnStatus();
    void Done(qint64 Milliseconds);

    QStringList FFiles;
    int FTimeoutMs;
    int FIndex = -1;
    bool FWaiting = false; // a file is open and its result not yet given
    QMediaPlayer* FPlayer = nullptr;
    QTimer FTimeout;
};
