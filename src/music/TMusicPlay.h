#pragma once

#include "core/ChatEnums.h"
#include "music/IMusicBackend.h"

#include <QString>
#include <functional>
#include <memory>

// The one room music player of the client. It remembers the piece it last started, the state
// the room asked for and the loop flag, so that a newcomer can be brought in step and the music
// dialog can show what is playing. Local playback only ever follows commands relayed by the
// server, never the dialog directly.
class TMusicPlay
{
public:
    using TOnError = std::function<void(const QString& Reason)>;

    explicit TMusicPlay(std::unique_ptr<IMusicBackend> Backend);
    ~TMusicPlay();
    TMusicPlay(const TMusicPlay&) = delete;
    TMusicPlay& operator=(const TMusicPlay&) = delete;

    // Plays only an existing file; a file missing from this member's folder or a backend that
    // refuses it leaves every property as it was.
    void PlayMusic(const QString& FileName);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();

    int PlayType() const { return FPlayType; }
    void SetPlayType(int Value) { FPlayType = Value; }
    bool IsLoop() const { return FIsLoop; }
    void SetIsLoop(bool Value) { FIsLoop = Value; }
    // Full path of the piece last started; empty until one starts.
    QString FileName() const { return FFileName; }
    // Reads the backend's current position; writing sets where the next start begins.
    int Position() const;
    void SetPosition(int Value) { FPosition = Value; }
    int Length() const;

    // Playback failures that surface after a start (no audio device, undecodable data).
    void SetOnError(TOnError Handler) { FOnError = std::move(Handler); }

private:
    void ReportError(const QString& Reason) const;

    std::unique_ptr<IMusicBackend> FBackend;
    int FPlayType = PT_Play;
    QString FFileName;
    bool FIsLoop = false;
    int FPosition = 0;
    TOnError FOnError;
};
