#include "ui/backoffice/TBackOfficeSession.h"

#include "core/DebugOutput.h"
#include "core/OneShotJob.h"
#include "ui/common/TMessageBoxService.h"

#include <QWidget>

namespace {
constexpr int Attempts = 3;
} // namespace

TBackOfficeSession::TBackOfficeSession(TBackOfficeSettings Settings, TPasswordSource Password,
                                       TBackOfficeViewer Viewer, TCompleteSettings Complete)
    : FSettings(std::move(Settings)), FPassword(std::move(Password)), FViewer(std::move(Viewer)),
      FComplete(std::move(Complete))
{}

TBackOfficeSession::~TBackOfficeSession() = default;

void TBackOfficeSession::EnsureConnected(QWidget* Parent, TConnected Done)
{
    if (FDatabase.IsOpen()) {
        if (Done)
            Done(true);
        return;
    }
    FParent = Parent;
    FWaiting.push_back(std::move(Done));
    if (FWaiting.size() > 1)
        return;
    if (!FComplete) {
        AskPassword(false, 1);
        return;
    }
    // Completed once: the secrets do not change while the session lives.
    FComplete(FSettings, WhileAlive([this](TBackOfficeSettings Completed) {
                  FSettings = std::move(Completed);
                  FComplete = nullptr;
                  AskPassword(false, 1);
              }));
}

void TBackOfficeSession::AskPassword(bool AfterRefusal, int Attempt)
{
    if (!FPassword) {
        TryOpen(QString(), Attempt);
        return;
    }
    FPassword(FSettings, AfterRefusal,
              WhileAlive([this, AfterRefusal, Attempt](const QString& Password) {
                  if (AfterRefusal && Password.isEmpty())
                      Finish(false, FLastRefusal);
                  else
                      TryOpen(Password, Attempt);
              }));
}

void TBackOfficeSession::TryOpen(const QString& Password, int Attempt)
{
    // The first contact, which may wait on the network for as long as the driver's connect
    // time-out, happens on a connection of the pool thread's own; the one the windows use can
    // only be opened on their thread, and opens quickly once the server has answered.
    RunOneShotJob(
        &FLife,
        [Settings = FSettings, Password]() -> QString {
            TBackOfficeDatabase Probe;
            QString Error;
            if (Probe.Open(Settings, Password, &Error))
                return QString();
            return Error.isEmpty() ? QStringLiteral("no connection") : Error;
        },
        [this, Password, Attempt](QString Error) {
            if (Error.isEmpty() && FDatabase.Open(FSettings, Password, &Error)) {
                ++FConnects;
                Finish(true, QString());
                return;
            }
            LogWarning(lcBackOffice(),
                       QStringLiteral("cannot open %1: %2").arg(FSettings.Describe(), Error));
            // A wrong remembered password would otherwise come back on every try.
            if (!IsAuthenticationFailure(Error) || !FPassword || Attempt == Attempts) {
                Finish(false, Error);
                return;
            }
            FLastRefusal = Error;
            AskPassword(true, Attempt + 1);
        });
}

void TBackOfficeSession::Finish(bool Connected, const QString& Error)
{
    const QPointer<QObject> Life(&FLife);
    if (!Connected)
        MessageBoxes().Warning(OpenFailureText(Error), FParent);
    if (!Life)
        return;
    std::vector<TConnected> Waiting;
    Waiting.swap(FWaiting);
    for (TConnected& Done : Waiting) {
        if (!Life)
            return;
        if (Done)
            Done(Connected);
    }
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
