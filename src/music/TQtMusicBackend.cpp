/*
 * Drives one QMediaPlayer through a QAudioOutput owned by this object. PlayMusic stops the current
 * piece, points the output at the current default device, stores the start position as pending and
 * starts the new source. OnMediaStatus applies the pending seek once the media is loaded or
 * buffering, then resets it to -1. Player errors and a missing output device go to the handler set
 * by SetOnError.
 */
#include "TQtMusicBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

TQtMusicBackend::TQtMusicBackend(QObject* Parent)
    : QObject(Parent), FOutput(new QAudioOutput(this))
{
    NewPlayer();
}

void TQtMusicBackend::NewPlayer()
{
    // Each player is a child of this object and sends its status and errors back here; this runs
    // again whenever a failed player is replaced.
    FPlayer = new QMediaPlayer(this);
    FPlayer->setAudioOutput(FOutput);
    connect(FPlayer, &QMediaPlayer::mediaStatusChanged, this, &TQtMusicBackend::OnMediaStatus);
    connect(FPlayer, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& Text) { Fail(Text); });
}

TQtMusicBackend::~TQtMusicBackend()
{
    // Cleared first, so stopping the player during destruction reports nothing to the owner.
    FOnError = {};
    FPlayer->stop();
}

bool TQtMusicBackend::PlayMusic(const QString& FilePath, int StartPosition, bool Loop)
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        Fail(QStringLiteral("no audio output device"));
        return false;
    }
    if (FPlayer->error() != QMediaPlayer::NoError) {
        // A pipeline that failed on a bad file can keep reporting that failure, late, against
        // the next file; a fresh player starts clean.
        FPlayer->disconnect(this);
        FPlayer->setAudioOutput(nullptr);
        FPlayer->deleteLater();
        NewPlayer();
    }
    FPlayer->stop();
    // The device is taken again on every start, so a device plugged in since the last piece is
    // used.
    FOutput->setDevice(QMediaDevices::defaultAudioOutput());
    // A negative start becomes 0. That still marks a pending start, which OnMediaStatus clears
    // without seeking.
    FPendingPosition = qMax(0, StartPosition);
    FPlayer->setLoops(Loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    FPlayer->setSource(QUrl::fromLocalFile(FilePath));
    FPlayer->play();
    // Called directly in case the media is already loaded before any status change arrives.
    OnMediaStatus();
    // A source that fails at once gives false here; later failures arrive through Fail.
    return FPlayer->error() == QMediaPlayer::NoError;
}

void TQtMusicBackend::OnMediaStatus()
{
    const QMediaPlayer::MediaStatus status = FPlayer->mediaStatus();
    if (status == QMediaPlayer::InvalidMedia) {
        FPendingPosition = -1;
        return; // errorOccurred tells why
    }
    // For example, a start at 30000 ms waits while the status is LoadingMedia. On LoadedMedia it
    // seeks to 30000 and resets the pending value, so later status changes seek nothing.
    if (FPendingPosition < 0 ||
        (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia &&
         status != QMediaPlayer::BufferingMedia))
        return;
    if (FPendingPosition > 0)
        FPlayer->setPosition(FPendingPosition);
    FPendingPosition = -1;
}

void TQtMusicBackend::PauseMusic()
{
    FPlayer->pause();
}

void TQtMusicBackend::ResumeMusic()
{
    // With no source set there is nothing to resume, so play is not called.
    if (!FPlayer->source().isEmpty())
        FPlayer->play();
}

void TQtMusicBackend::StopMusic()
{
    FPendingPosition = -1;
    FPlayer->stop();
}

int TQtMusicBackend::Position() const
{
    // Until the seek is applied, the requested start is reported instead of the player's own
    // position.
    if (FPendingPosition >= 0)
        return int(FPendingPosition);
    return int(FPlayer->position());
}

int TQtMusicBackend::MusicLength() const
{
    return int(FPlayer->duration());
}

void TQtMusicBackend::Fail(const QString& Reason)
{
    if (FOnError)
        FOnError(Reason);
}
