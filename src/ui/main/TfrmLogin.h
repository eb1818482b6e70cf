#pragma once

#include "ui/main/logic/TLoginController.h"
#include "ui/main/logic/TLoginSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TKeptPasswordWait;
class TMessageBoxService;
class TLocalSettings;
class TSecretStore;
class TVekAppClient;

// The login form. It shows the remembered account at once and the remembered password as the
// secret store answers; a login asked for before that answer waits for it, for a while. It is
// accepted once the contact list of a successful login has arrived;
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

    // Parts a test needs to reach.
    QLineEdit* edUserName() const { return FEdUserName; }
    QLineEdit* edPassword() const { return FEdPassword; }
    QCheckBox* ckUser() const { return FCkUser; }
    QPushButton* BtnLogin() const { return FBtnLogin; }
    QLabel* LbState() const { return FLbState; }
    QLabel* lblReg() const { return FLblReg; }

protected:
    void reject() override;

private:
    void BuildForm();
    void OnLoginClicked();
    void OnKeptAnswered(const TLoginSettings& Kept);
    // The name box holds the account whose password the store was asked for.
    bool IsRememberedUser() const;
    void EnableControls(bool Enabled);
    void OpenRegistration();

    TVekAppClient& FClient;
    TLocalSettings& FLocal;
    TSecretStore& FSecrets;
    TMessageBoxService& FBoxes;
    TServiceSettings FService;
    TLoginSettings FSettings;
    TLoginController FController;
    QLineEdit* FEdUserName = nullptr;
    QLineEdit* FEdPassword = nullptr;
    QCheckBox* FCkUser = nullptr;
    QPushButton* FBtnLogin = nullptr;
    QPushButton* FBtnCancel = nullptr;
    QLabel* FLbState = nullptr;
    QLabel* FLblReg = nullptr;
    QLabel* FRzLabel1 = nullptr;
    TKeptPasswordWait* FKeptWait = nullptr;
};
