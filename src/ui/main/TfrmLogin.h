#pragma once

#include "ui/main/TLoginController.h"
#include "ui/main/logic/TLoginSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMessageBoxService;
class TLocalSettings;
class TSecretStore;
class TVekAppClient;

// The login form. It is accepted once the contact list of a successful login has arrived;
// any other way of closing it (Cancel, the window's close button, the attempt limit) rejects
// it, which ends the process.
class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    TfrmLogin(TVekAppClient& Client, TServiceSettings Service, TLocalSettings& Local,
              TSecretStore& Secrets, TMessageBoxService& Boxes, QWidget* Parent = nullptr);

    void LoadConfig();
    void SaveConfig();
    void UpdateStateInfo(const QString& StateInfo);

    // Events of the service client while the form is open.
    void HandleLogin(int ErrorId);
    void HandleContactList();
    // Closes the form as logged in (the after-login step).
    void FinishLogin();

    TLoginController& Controller() { return FController; }
    const TLoginSettings& Settings() const { return FSettings; }
    const TServiceSettings& ServiceSettings() const { return FService; }
    bool IsLogin() const { return FController.IsLogin(); }
    int TryTimes() const { return FController.TryTimes(); }

    QLineEdit* edUserName = nullptr;
    QLineEdit* edPassword = nullptr;
    QCheckBox* ckUser = nullptr;
    QPushButton* BtnLogin = nullptr;
    QPushButton* BtnCancel = nullptr;
    QLabel* LbState = nullptr;
    QLabel* lblReg = nullptr;
    QLabel* RzLabel1 = nullptr;

protected:
    void reject() override;

private:
    void BuildForm();
    void OnLoginClicked();
    void EnableControls(bool Enabled);
    void OpenRegistration();

    TVekAppClient& FClient;
    TLocalSettings& FLocal;
    TSecretStore& FSecrets;
    TMessageBoxService& FBoxes;
    TServiceSettings FService;
    TLoginSettings FSettings;
    TLoginController FController;
};
