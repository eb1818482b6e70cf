#include "ui/backoffice/TBackOfficeLauncher.h"

#include "core/TIniFile.h"
#include "ui/backoffice/TfrmCustomer.h"

TBackOfficeLauncher::TBackOfficeLauncher(QString OptionsFile,
                                         TBackOfficeSession::TPasswordSource Password)
    : FOptionsFile(std::move(OptionsFile)), FPassword(std::move(Password))
{}

TBackOfficeLauncher::~TBackOfficeLauncher()
{
    // The window works on the session's connection, so it goes first.
    delete FCustomers.data();
}

TfrmCustomer* TBackOfficeLauncher::OpenCustomers(const TBackOfficeViewer& Viewer,
                                                 const QString& TitlePrefix, QWidget* Parent)
{
    if (FCustomers) {
        FCustomers->showMaximized();
        FCustomers->raise();
        FCustomers->activateWindow();
        return FCustomers;
    }
    const TBackOfficeViewer Current = Viewer;
    if (!FSession || FSession->Viewer().UserID != Current.UserID ||
        FSession->Viewer().UserType != Current.UserType) {
        FSession = std::make_unique<TBackOfficeSession>(
            TBackOfficeSettings::Load(TIniFile(FOptionsFile)), FPassword, Current);
    }
    if (!FSession->EnsureConnected(Parent))
        return nullptr;
    FCustomers = new TfrmCustomer(*FSession, TitlePrefix, Parent);
    FCustomers->showMaximized();
    return FCustomers;
}
