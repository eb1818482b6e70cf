#include "ui/main/BackOfficePassword.h"

#include "ui/main/logic/TSecretStore.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

QString BackOfficePassword(const TBackOfficeSettings& Settings, TSecretStore& Secrets,
                           const TAskPassword& Ask, bool AfterRefusal)
{
    if (Settings.Engine == TBackOfficeEngine::SQLite)
        return {};
    if (AfterRefusal)
        Secrets.RemovePassword(Settings.SecretName());
    if (const auto Kept = Secrets.ReadPassword(Settings.SecretName()))
        return *Kept;
    const auto Answer = Ask ? Ask(Settings.Describe()) : std::nullopt;
    if (!Answer)
        return {};
    if (Answer->Remember)
        Secrets.WritePassword(Settings.SecretName(), Answer->Password);
    return Answer->Password;
}

std::optional<TPasswordAnswer> AskBackOfficePassword(const QString& Describe, bool CanRemember,
                                                     QWidget* Parent)
{
    QDialog Dialog(Parent);
    Dialog.setWindowTitle(QStringLiteral("后台数据库密码"));
    auto* Form = new QFormLayout(&Dialog);
    auto* Where = new QLabel(Describe);
    Where->setTextFormat(Qt::PlainText);
    Form->addRow(QStringLiteral("数据库："), Where);
    auto* Password = new QLineEdit;
    Password->setEchoMode(QLineEdit::Password);
    Form->addRow(QStringLiteral("密码："), Password);
    auto* Remember = new QCheckBox(QStringLiteral("记住密码（保存在系统的密钥存储中）"));
    Remember->setEnabled(CanRemember);
    Form->addRow(QString(), Remember);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    Form->addRow(Buttons);
    if (Dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return TPasswordAnswer{Password->text(), Remember->isChecked()};
}
