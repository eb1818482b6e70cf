#include "ui/backoffice/TBackOfficeSession.h"

#include "core/DebugOutput.h"
#include "ui/common/TMessageBoxService.h"

TBackOfficeSession::TBackOfficeSession(TBackOfficeSettings Settings, TPasswordSource Password,
                                       TBackOfficeViewer Viewer)
    : FSettings(std::move(Settings)), FPassword(std::move(Password)), FViewer(std::move(Viewer))
{}

bool TBackOfficeSession::EnsureConnected(QWidget* Parent)
{
    if (FDatabase.IsOpen())
        return true;
    constexpr int Attempts = 3;
    QString Error;
    QString Password = FPassword ? FPassword(FSettings, false) : QString();
    for (int Attempt = 1;; ++Attempt) {
        if (FDatabase.Open(FSettings, Password, &Error)) {
            ++FConnects;
            return true;
        }
        LogWarning(lcBackOffice(),
                   QStringLiteral("cannot open %1: %2").arg(FSettings.Describe(), Error));
        // A wrong remembered password would otherwise come back on every try.
        if (!IsAuthenticationFailure(Error) || !FPassword || Attempt == Attempts)
            break;
        Password = FPassword(FSettings, true);
        if (Password.isEmpty())
            break;
    }
    MessageBoxes().Warning(OpenFailureText(Error), Parent);
    return false;
}

void TBackOfficeSession::Disconnect()
{
    FWorker.reset();
    FDatabase.Close();
}

TBackOfficeWorker& TBackOfficeSession::Worker()
{
    if (!FWorker)
        FWorker = std::make_unique<TBackOfficeWorker>(FDatabase);
    return *FWorker;
}
