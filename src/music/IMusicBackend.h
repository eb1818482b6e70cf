#pragma once

#include <QString>
#include <functional>

// The audio library behind the room music player. Creating the backend initialises the
// library and destroying it releases it; one piece plays at a time.
class IMusicBackend
{
public:
    using TOnError = std::function<void(const QString& Reason)>;

    virtual ~IMusicBackend() = default;

    // Failures that surface after a start returned true.
    virtual void SetOnError(TOnError Handler) = 0;

    // Starts FilePath at StartPosition (milliseconds). True when playback started; a piece
    // that later turns out undecodable is reported through the player's error handler.
    virtual bool PlayMusic(const QString& FilePath, int StartPosition, bool Loop) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void StopMusic() = 0;
    // Milliseconds into the current piece.
    virtual int Position() const = 0;
    // Milliseconds; 0 while unknown.
    virtual int MusicLength() const = 0;
};
