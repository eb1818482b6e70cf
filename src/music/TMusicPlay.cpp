/*
 * Keeps the room player's state around a backend. PlayMusic hands the stored position and loop
 * flag to the backend, and it records the file and play type only when the backend accepts.
 * Backend errors are logged with the file name and then passed on to the handler set by
 * SetOnError.
 */
#include "TMusicPlay.h"

#include "core/DebugOutput.h"

#include <QFileInfo>

TMusicPlay::TMusicPlay(std::unique_ptr<IMusicBackend> Backend) : FBackend(std::move(Backend))
{
    FBackend->SetOnError([this](const QString& Reason) { ReportError(Reason); });
}

TMusicPlay::~TMusicPlay()
{
    // Clears the backend's callback so that the backend holds no call into this object once it is
    // gone.
    FBackend->SetOnError({});
}

void TMusicPlay::PlayMusic(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        return;
    if (!FBackend->PlayMusic(FileName, FPosition, FIsLoop))
        return;
    FFileName = FileName;
    FPlayType = PT_Play;
}

void TMusicPlay::PauseMusic()
{
    // The play type is recorded before the backend is called, whether or not a piece is loaded.
    FPlayType = PT_Pause;
    FBackend->PauseMusic();
}

void TMusicPlay::ResumeMusic()
{
    FPlayType = PT_Resume;
    FBackend->ResumeMusic();
}

void TMusicPlay::StopMusic()
{
    FPlayType = PT_Stop;
    FBackend->StopMusic();
}

int TMusicPlay::Position() const
{
    return FBackend->Position();
}

int TMusicPlay::Length() const
{
    return FBackend->MusicLength();
}

void TMusicPlay::ReportError(const QString& Reason) const
{
    LogInfo(lcUi(),
            QStringLiteral("music: cannot play ") + FFileName + QStringLiteral(": ") + Reason);
    if (FOnError)
        FOnError(Reason);
}
