#pragma once

#include "music/IMusicBackend.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;

// Plays room music through QtMultimedia. A start position is applied once the media has
// loaded, because a seek issued before that is dropped by the pipeline; until then Position()
// reports the position asked for, so a report sent in between is still right.
class TQtMusicBackend : public QObject, public IMusicBackend
{
    Q_OBJECT

public:
    explicit TQtMusicBackend(QObject* Parent = nullptr);
    ~TQtMusicBackend() override;

    void SetOnError(TOnError Handler) override { FOnError = std::move(Handler); }
    bool PlayMusic(const QString& FilePath, int StartPosition, bool Loop) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StopMusic() override;
    int Position() const override;
    int MusicLength() const override;

private:
    void NewPlayer();
    void OnMediaStatus();
    void Fail(const QString& Reason);

    QMediaPlayer* FPlayer = nullptr;
    QAudioOutput* FOutput = nullptr;
    qint64 FPendingPosition = -1; // a start position not yet applied
    TOnError FOnError;
};
