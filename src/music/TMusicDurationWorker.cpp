/*
 * Measures each listed file in turn with one muted media player. OpenNext picks the next existing
 * non-empty file and arms the time-out; OnStatus and the durationChanged handler wait for a
 * length; Done reports it and queues the next OpenNext. FWaiting makes sure each opened file gives
 * exactly one DurationRead, whichever comes first of time-out, error, status or length. Missing or
 * empty files are reported as 0 without being opened, and Finished follows the last file.
 */
#include "TMusicDurationWorker.h"

#include "core/DebugOutput.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

TMusicDurationWorker::TMusicDurationWorker(QStringList Files, int TimeoutMs)
    : FFiles(std::move(Files)), FTimeoutMs(TimeoutMs), FTimeout(this)
{
    // The timer covers one file at a time: OpenNext starts it and Done stops it.
    FTimeout.setSingleShot(true);
    connect(&FTimeout, &QTimer::timeout, this, [this] { Done(0); });
}

void TMusicDurationWorker::Run()
{
    FPlayer = new QMediaPlayer(this);
    // The pipeline does not preroll without somewhere for the sound to go.
    auto* silent = new QAudioOutput(this);
    silent->setMuted(true);
    FPlayer->setAudioOutput(silent);
    connect(FPlayer, &QMediaPlayer::mediaStatusChanged, this, &TMusicDurationWorker::OnStatus);
    connect(FPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& Text) {
                LogInfo(lcUi(), QStringLiteral("music: ") + Text);
                Done(0);
            });
    // Some backends report the media loaded before they know its length.
    connect(FPlayer, &QMediaPlayer::durationChanged, this, [this](qint64 Ms) {
        // A positive length seen while still loading is ignored; OnStatus picks the length up once
        // the status reaches loaded.
        if (Ms > 0 && FPlayer->mediaStatus() != QMediaPlayer::LoadingMedia)
            Done(Ms);
    });
    OpenNext();
}

void TMusicDurationWorker::OpenNext()
{
    // FIndex starts at -1, so the first call looks at file 0. A path that is not a regular file,
    // or has size 0, is reported as 0 and skipped without touching the player.
    while (++FIndex < FFiles.size()) {
        if (QFileInfo(FFiles[FIndex]).isFile() && QFileInfo(FFiles[FIndex]).size() > 0) {
            FWaiting = true;
            FTimeout.start(FTimeoutMs);
            FPlayer->setSource(QUrl::fromLocalFile(FFiles[FIndex]));
            // Checked at once in case the player already reports a final status for the new source
            // without emitting a change.
            OnStatus();
            return;
        }
        Q_EMIT DurationRead(FFiles[FIndex], 0);
    }
    // Clearing the source lets go of the last file before Finished is sent.
    FPlayer->setSource({});
    Q_EMIT Finished();
}

void TMusicDurationWorker::OnStatus()
{
    if (!FWaiting)
        return;
    switch (FPlayer->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        // A loaded status with no length yet keeps waiting for durationChanged or the time-out.
        if (FPlayer->duration() > 0)
            Done(FPlayer->duration());
        break;
    case QMediaPlayer::InvalidMedia:
        Done(0);
        break;
    default:
        break;
    }
}

void TMusicDurationWorker::Done(qint64 Milliseconds)
{
    if (!FWaiting)
        return;
    FWaiting = false;
    FTimeout.stop();
    // Taken before the next open is queued. The queued OpenNext runs only after this returns, so
    // the signal below still names this file.
    const QString file = FFiles[FIndex];
    // The next source is set from the event loop: changing it inside the player's own signal
    // would reenter the player.
    QMetaObject::invokeMethod(this, &TMusicDurationWorker::OpenNext, Qt::QueuedConnection);
    // A negative length is reported as 0.
    Q_EMIT DurationRead(file, qMax<qint64>(0, Milliseconds));
}
