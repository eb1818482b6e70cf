/*
 * Builds the login dialog and links it to the service client through a login controller, whose
 * callbacks set the account, log in, disconnect and start the updater. LoadConfig fills the boxes
 * from the stored settings, then asks the secret store for the kept password without waiting for
 * it. A TKeptPasswordWait decides whether that late answer may still fill the password box, and
 * whether a login click must wait for it. The controller drives the state text, the enabled
 * controls and the saving of settings through signals. The owner passes it the client's login
 * reply and contact list through HandleLogin and HandleContactList.
 */
#include "ui/main/TfrmLogin.h"

#include "ui/main/logic/TKeptPasswordWait.h"

#include "net/TVekAppClient.h"
#include "ui/common/TMessageBoxService.h"
#include "ui/common/TTimerIntervals.h"
#include "ui/main/ExternalPrograms.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// Said where the password box's "remember" switch lives, when no secret service can keep it.
QString NoSecretServiceHint()
{
    return QStringLiteral("本机没有可用的密钥服务，只能记住帐号，无法保存密码");
}

// How long a login waits for the remembered password before going on with the box as it is.
constexpr int KeptPasswordWaitMs = 5000;
} // namespace

TfrmLogin::TfrmLogin(TVekAppClient& Client, TServiceSettings Service, TLocalSettings& Local,
                     TSecretStore& Secrets, TMessageBoxService& Boxes, QWidget* Parent)
    : QDialog(Parent), FClient(Client), FLocal(Local), FSecrets(Secrets), FBoxes(Boxes),
      FService(std::move(Service)),
      FController(
          {.Login =
               [this](const QString& User, const QString& Pwd) {
                   FClient.MeInfo().UserId = User;
                   FClient.MeInfo().UserPwd = Pwd;
                   FClient.Login();
               },
           .DisConnect = [this] { FClient.DisConnect(); },
           .SetTimeOut = [this](bool Value) { FClient.SetIsTimeOut(Value); },
           .StartUpdater =
               [this] {
                   // The updater starts with the Forceupdate argument, as the form's own upgrade
                   // link also does.
                   StartExternalProgram(FService.UpdaterCommand, {QStringLiteral("Forceupdate")},
                                        FBoxes, this);
               },
           .LinkRefusal = [this] { return FClient.LinkRefusal(); },
           .Hint = [this](const QString& Text) { FBoxes.Information(Text); },
           .Alert = [this](const QString& Text) { FBoxes.Error(Text, nullptr, MsgCaption::Hint); }},
          TimerIntervals().LoginTick, this)
{
    BuildForm();
    connect(&FController, &TLoginController::StateInfoChanged, this, &TfrmLogin::UpdateStateInfo);
    connect(&FController, &TLoginController::ControlsEnabledChanged, this,
            &TfrmLogin::EnableControls);
    connect(&FController, &TLoginController::SaveConfigRequested, this, &TfrmLogin::SaveConfig);
    connect(&FController, &TLoginController::Abandoned, this, [this] { QDialog::reject(); });
    // The wait must exist before LoadConfig, which marks it as asked; its callback runs the login
    // click again for a login that Hold put off.
    FKeptWait = new TKeptPasswordWait(
        KeptPasswordWaitMs, [this] { OnLoginClicked(); }, this);
    LoadConfig();
}

void TfrmLogin::BuildForm()
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("TalveroTrade 登录"));
    auto* Heading = new QLabel(QStringLiteral("Talvero Quillon"), this);
    Heading->setAlignment(Qt::AlignCenter);
    Heading->setStyleSheet(QStringLiteral("font-size:22px;font-weight:bold;color:#1f4e8c"));
    FEdUserName = new QLineEdit(this);
    FEdPassword = new QLineEdit(this);
    FEdPassword->setEchoMode(QLineEdit::Password);
    FCkUser = new QCheckBox(QStringLiteral("记住"), this);
    FCkUser->setChecked(true);
    FBtnLogin = new QPushButton(QStringLiteral("登 录"), this);
    FBtnCancel = new QPushButton(QStringLiteral("取 消"), this);
    // Only Enter in the password box logs in. A default button would also take Enter from the
    // user box, and click a second time after the password box's own Enter.
    for (QPushButton* Button : {FBtnLogin, FBtnCancel})
        Button->setAutoDefault(false);
    FLbState = new QLabel(this);
    FLbState->setTextFormat(Qt::PlainText); // may carry the server's error text
    FLbState->setWordWrap(true);
    FLblReg = new QLabel(QStringLiteral("<a href=\"reg\">注册新账号</a>"), this);
    FRzLabel1 = new QLabel(QStringLiteral("<a href=\"update\">检测升级</a>"), this);

    auto* Form = new QFormLayout;
    Form->addRow(QStringLiteral("帐号："), FEdUserName);
    Form->addRow(QStringLiteral("密码："), FEdPassword);
    auto* Links = new QHBoxLayout;
    Links->addWidget(FCkUser);
    Links->addStretch();
    Links->addWidget(FLblReg);
    Links->addWidget(FRzLabel1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FBtnLogin);
    Buttons->addWidget(FBtnCancel);
    auto* Main = new QVBoxLayout(this);
    Main->addWidget(Heading);
    Main->addLayout(Form);
    Main->addLayout(Links);
    Main->addWidget(FLbState);
    Main->addLayout(Buttons);
    setMinimumWidth(380);

    connect(FBtnLogin, &QPushButton::clicked, this, &TfrmLogin::OnLoginClicked);
    // Enter in the password box clicks the login button, so both paths run OnLoginClicked.
    connect(FEdPassword, &QLineEdit::returnPressed, FBtnLogin, &QPushButton::click);
    connect(FEdPassword, &QLineEdit::textEdited, this, [this] {
        // The user is typing the password after all: the login waits for the next Enter.
        if (FKeptWait->Typed())
            UpdateStateInfo(QString());
    });
    connect(FBtnCancel, &QPushButton::clicked, this, &TfrmLogin::reject);
    connect(FLblReg, &QLabel::linkActivated, this, &TfrmLogin::OpenRegistration);
    connect(FRzLabel1, &QLabel::linkActivated, this, [this] {
        StartExternalProgram(FService.UpdaterCommand, {QStringLiteral("Forceupdate")}, FBoxes,
                             this);
    });
}

void TfrmLogin::LoadConfig()
{
    // This load does not wait; the secret store's answer comes later through ReadKept and may
    // replace the password shown here.
    FSettings = TLoginSettings::Load(FLocal, FSecrets, FService.PasswordScrambleKey);
    FController.SetPublicWebAddress(FService.PublicWebAddress);
    setWindowTitle(FSettings.PartnerName + QStringLiteral("TalveroTrade 登录"));
    FEdUserName->setText(FSettings.UserName);
    FEdPassword->setText(FSettings.Password);
    // Only Enter in the password box logs in, so a remembered account starts there.
    if (!FSettings.UserName.isEmpty())
        FEdPassword->setFocus();
    // Registration is offered only when no partner name is set.
    FLblReg->setVisible(FSettings.PartnerName.isEmpty());
    if (FSettings.PasswordCorrupt)
        FBoxes.Information(QStringLiteral("密文错误！"), this);
    // Marked before the request, so an answer finds the wait already started even if it comes at
    // once.
    FKeptWait->Asked();
    FSettings.ReadKept(FSecrets, this,
                       [this](const TLoginSettings& Kept) { OnKeptAnswered(Kept); });
}

void TfrmLogin::OnKeptAnswered(const TLoginSettings& Kept)
{
    // The answer's CanKeepPassword is taken whether or not its password is used.
    FSettings.CanKeepPassword = Kept.CanKeepPassword;
    // A password typed meanwhile, or one for another account, is not overwritten.
    if (FKeptWait->MayFill(FEdPassword->text().isEmpty(), IsRememberedUser())) {
        FSettings.Password = Kept.Password;
        FEdPassword->setText(Kept.Password);
    }
    // Without a secret service the hint goes both on the check box and into the state label.
    if (!FSettings.CanKeepPassword) {
        FCkUser->setToolTip(NoSecretServiceHint());
        UpdateStateInfo(FCkUser->toolTip());
    }
    // Called after the box is filled, so anything Answered sets off already finds the kept
    // password in place.
    FKeptWait->Answered();
}

bool TfrmLogin::IsRememberedUser() const
{
    // An empty remembered name never matches, so with no remembered account there is no waiting
    // and no filling.
    return !FSettings.UserName.isEmpty() && FEdUserName->text().trimmed() == FSettings.UserName;
}

void TfrmLogin::SaveConfig()
{
    // Works on a copy, so FSettings keeps the loaded values.
    TLoginSettings Current = FSettings;
    Current.UserName = FEdUserName->text();
    Current.Password = FEdPassword->text();
    QString FileError;
    // The check box decides what Save keeps; the callback, which may come later, tells whether the
    // password could be kept and puts the hint on the check box when it could not.
    Current.Save(FLocal, FSecrets, FCkUser->isChecked(), &FileError, this, [this](bool Kept) {
        if (!Kept)
            FCkUser->setToolTip(NoSecretServiceHint());
    });
    // Only a file error is shown in a box; a password the store could not keep only leaves the
    // hint.
    if (!FileError.isEmpty())
        FBoxes.Warning(QStringLiteral("设置保存失败！") + FileError, this);
}

void TfrmLogin::UpdateStateInfo(const QString& StateInfo)
{
    FLbState->setText(StateInfo);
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
    // While the controller's timer runs, the client's link is dropped before the form closes.
    if (FController.TimerRunning())
        FClient.DisConnect();
    QDialog::reject();
}

void TfrmLogin::OnLoginClicked()
{
    // Enter came before the store's answer for the remembered account: wait for its password
    // instead of refusing an empty box.
    if (FKeptWait->Hold(FEdPassword->text().isEmpty(), IsRememberedUser())) {
        UpdateStateInfo(QStringLiteral("正在读取保存的密码……"));
        return;
    }
    // Focus goes to the box the controller found empty; None leaves focus where it is.
    switch (FController.TryLogin(FEdUserName->text(), FEdPassword->text())) {
    case TLoginController::TInputError::EmptyUser:
        FEdUserName->setFocus();
        break;
    case TLoginController::TInputError::EmptyPassword:
        FEdPassword->setFocus();
        break;
    case TLoginController::TInputError::None:
        break;
    }
}

void TfrmLogin::EnableControls(bool Enabled)
{
    // Cancel stays enabled, so the user can still abandon an attempt while the other controls are
    // off.
    for (QWidget* W : {static_cast<QWidget*>(FEdUserName), static_cast<QWidget*>(FEdPassword),
                       static_cast<QWidget*>(FCkUser), static_cast<QWidget*>(FBtnLogin)})
        W->setEnabled(Enabled);
}

// The registration page opens in the desktop's browser; the department id travels as a query
// parameter as the page has no other way to receive it there.
void TfrmLogin::OpenRegistration()
{
    // The address is built from the server host on port 81; with no Tmpid it has no query.
    QUrl Url(QStringLiteral("http://%1:81/Reg.aspx").arg(FService.ServerHost));
    if (!FSettings.Tmpid.isEmpty())
        Url.setQuery(QUrlQuery{{QStringLiteral("deptid"), FSettings.Tmpid}});
    QDesktopServices::openUrl(Url);
}
