#include "ui/main/TfrmLogin.h"

#include "net/TVekAppClient.h"
#include "ui/common/TMessageBoxService.h"
#include "ui/main/ExternalPrograms.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(TVekAppClient& Client, TServiceSettings Service, TLocalSettings& Local,
                     TSecretStore& Secrets, TMessageBoxService& Boxes, QWidget* Parent)
    : QDialog(Parent), FClient(Client), FLocal(Local), FSecrets(Secrets), FBoxes(Boxes),
      FService(std::move(Service)),
      FController({.Login =
                       [this](const QString& User, const QString& Pwd) {
                           FClient.MeInfo().UserId = User;
                           FClient.MeInfo().UserPwd = Pwd;
                           FClient.Login();
                       },
                   .DisConnect = [this] { FClient.DisConnect(); },
                   .SetTimeOut = [this](bool Value) { FClient.SetIsTimeOut(Value); },
                   .StartUpdater =
                       [this] {
                           StartExternalProgram(FService.UpdaterCommand,
                                                {QStringLiteral("Forceupdate")}, FBoxes, this);
                       },
                   .LinkRefusal = [this] { return FClient.LinkRefusal(); }},
                  Boxes, this)
{
    BuildForm();
    connect(&FController, &TLoginController::StateInfoChanged, this, &TfrmLogin::UpdateStateInfo);
    connect(&FController, &TLoginController::ControlsEnabledChanged, this,
            &TfrmLogin::EnableControls);
    connect(&FController, &TLoginController::SaveConfigRequested, this, &TfrmLogin::SaveConfig);
    connect(&FController, &TLoginController::Abandoned, this, [this] { QDialog::reject(); });
    LoadConfig();
}

void TfrmLogin::BuildForm()
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("TalveroTrade 登录"));
    auto* Heading = new QLabel(QStringLiteral("Talvero Quillon"), this);
    Heading->setAlignment(Qt::AlignCenter);
    Heading->setStyleSheet(QStringLiteral("font-size:22px;font-weight:bold;color:#1f4e8c"));
    edUserName = new QLineEdit(this);
    edPassword = new QLineEdit(this);
    edPassword->setEchoMode(QLineEdit::Password);
    ckUser = new QCheckBox(QStringLiteral("记住"), this);
    ckUser->setChecked(true);
    BtnLogin = new QPushButton(QStringLiteral("登 录"), this);
    BtnCancel = new QPushButton(QStringLiteral("取 消"), this);
    // Only Enter in the password box logs in. A default button would also take Enter from the
    // user box, and click a second time after the password box's own Enter.
    for (QPushButton* Button : {BtnLogin, BtnCancel})
        Button->setAutoDefault(false);
    LbState = new QLabel(this);
    LbState->setTextFormat(Qt::PlainText); // may carry the server's error text
    LbState->setWordWrap(true);
    lblReg = new QLabel(QStringLiteral("<a href=\"reg\">注册新账号</a>"), this);
    RzLabel1 = new QLabel(QStringLiteral("<a href=\"update\">检测升级</a>"), this);

    auto* Form = new QFormLayout;
    Form->addRow(QStringLiteral("帐号："), edUserName);
    Form->addRow(QStringLiteral("密码："), edPassword);
    auto* Links = new QHBoxLayout;
    Links->addWidget(ckUser);
    Links->addStretch();
    Links->addWidget(lblReg);
    Links->addWidget(RzLabel1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(BtnLogin);
    Buttons->addWidget(BtnCancel);
    auto* Main = new QVBoxLayout(this);
    Main->addWidget(Heading);
    Main->addLayout(Form);
    Main->addLayout(Links);
    Main->addWidget(LbState);
    Main->addLayout(Buttons);
    setMinimumWidth(380);

    connect(BtnLogin, &QPushButton::clicked, this, &TfrmLogin::OnLoginClicked);
    connect(edPassword, &QLineEdit::returnPressed, BtnLogin, &QPushButton::click);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmLogin::reject);
    connect(lblReg, &QLabel::linkActivated, this, &TfrmLogin::OpenRegistration);
    connect(RzLabel1, &QLabel::linkActivated, this, [this] {
        StartExternalProgram(FService.UpdaterCommand, {QStringLiteral("Forceupdate")}, FBoxes,
                             this);
    });
}

void TfrmLogin::LoadConfig()
{
    FSettings = TLoginSettings::Load(FLocal, FSecrets, FService.PasswordScrambleKey);
    FController.SetPublicWebAddress(FService.PublicWebAddress);
    setWindowTitle(FSettings.PartnerName + QStringLiteral("TalveroTrade 登录"));
    edUserName->setText(FSettings.UserName);
    edPassword->setText(FSettings.Password);
    // Only Enter in the password box logs in, so a remembered account starts there.
    if (!FSettings.UserName.isEmpty())
        edPassword->setFocus();
    lblReg->setVisible(FSettings.PartnerName.isEmpty());
    if (FSettings.PasswordCorrupt)
        FBoxes.Information(QStringLiteral("密文错误！"), this);
    if (!FSettings.CanKeepPassword) {
        ckUser->setToolTip(QStringLiteral("本机没有可用的密钥服务，只能记住帐号，无法保存密码"));
        UpdateStateInfo(ckUser->toolTip());
    }
}

void TfrmLogin::SaveConfig()
{
    TLoginSettings Current = FSettings;
    Current.UserName = edUserName->text();
    Current.Password = edPassword->text();
    QString FileError;
    if (!Current.Save(FLocal, FSecrets, ckUser->isChecked(), &FileError))
        ckUser->setToolTip(QStringLiteral("本机没有可用的密钥服务，只能记住帐号，无法保存密码"));
    if (!FileError.isEmpty())
        FBoxes.Warning(QStringLiteral("设置保存失败！") + FileError, this);
}

void TfrmLogin::UpdateStateInfo(const QString& StateInfo)
{
    LbState->setText(StateInfo);
}

void TfrmLogin::HandleLogin(int ErrorId)
{
    FController.HandleLoginReply(ErrorId);
}

void TfrmLogin::HandleContactList()
{
    FController.HandleContactList();
}

void TfrmLogin::FinishLogin()
{
    FController.SetIsLogin(true);
    accept();
}

void TfrmLogin::reject()
{
    if (FController.TimerRunning())
        FClient.DisConnect();
    QDialog::reject();
}

void TfrmLogin::OnLoginClicked()
{
    switch (FController.TryLogin(edUserName->text(), edPassword->text())) {
    case TLoginController::TInputError::EmptyUser:
        edUserName->setFocus();
        break;
    case TLoginController::TInputError::EmptyPassword:
        edPassword->setFocus();
        break;
    case TLoginController::TInputError::None:
        break;
    }
}

void TfrmLogin::EnableControls(bool Enabled)
{
    for (QWidget* W : {static_cast<QWidget*>(edUserName), static_cast<QWidget*>(edPassword),
                       static_cast<QWidget*>(ckUser), static_cast<QWidget*>(BtnLogin)})
        W->setEnabled(Enabled);
}

// The registration page opens in the desktop's browser; the department id travels as a query
// parameter as the page has no other way to receive it there.
void TfrmLogin::OpenRegistration()
{
    QUrl Url(QStringLiteral("http://%1:81/Reg.aspx").arg(FService.ServerHost));
    if (!FSettings.Tmpid.isEmpty())
        Url.setQuery(QUrlQuery{{QStringLiteral("deptid"), FSettings.Tmpid}});
    QDesktopServices::openUrl(Url);
}
