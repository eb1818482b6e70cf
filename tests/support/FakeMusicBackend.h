#pragma once

#include "music/IMusicBackend.h"

#include <QStringList>

namespace quillon::test {

// A music backend that records what it was asked to do. The test keeps a pointer to it after
// handing ownership to the player, and may refuse starts or raise an error.
class FakeMusicBackend : public IMusicBackend
{
public:
    void SetOnError(TOnError Handler) override { OnError = std::move(Handler); }
    bool PlayMusic(const QString& FilePath, int StartPosition, bool Loop) override
    {
        Calls.append(QStringLiteral("play %1 @%2%3")
                         .arg(FilePath)
                         .arg(StartPosition)
                         .arg(Loop ? QStringLiteral(" loop") : QString()));
        if (!AcceptStarts)
            return false;
        CurrentPosition = StartPosition;
        return true;
    }
    void PauseMusic() override { Calls.append(QStringLiteral("pause")); }
    void ResumeMusic() override { Calls.append(QStringLiteral("resume")); }
    void StopMusic() override { Calls.append(QStringLiteral("stop")); }
    int Position() const override { return CurrentPosition; }
    int MusicLength() const override { return Length; }

    QStringList Calls;
    bool AcceptStarts = true;
    int CurrentPosition = 0;
    int Length = 0;
    TOnError OnError;
};

} // namespace quillon::test
