/*
 * Gets the back-office database password through a chain of callbacks: the secret store is read
 * first; when it keeps nothing, it is asked whether it could store one, then the user is asked and
 * the answer written back if they chose to. Each step copies what the next needs, so nothing
 * depends on Settings after the call returns. AskBackOfficePassword is the dialog that can serve
 * as the asking step.
 */
#include "ui/main/BackOfficePassword.h"

#include "ui/main/logic/TSecretStore.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

void BackOfficePassword(const TBackOfficeSettings& Settings, TSecretStore& Secrets,
                        QObject* Context, TAskPassword Ask, bool AfterRefusal,
                        std::function<void(const QString&)> Answer)
{
    // An embedded file needs no password, so Answer runs at once with an empty one.
    if (Settings.Engine == TBackOfficeEngine::SQLite) {
        Answer(QString());
        return;
    }
    const QString Name = Settings.SecretName();
    // Removing it first makes the read below find nothing, so the user is asked again.
    if (AfterRefusal)
        Secrets.RemovePassword(Name);
    Secrets.ReadPassword(
        Name, Context, [=, &Secrets, Describe = Settings.Describe()](std::optional<QString> Kept) {
            if (Kept) {
                Answer(*Kept);
                return;
            }
            // With no way to ask, the result is the same as a cancel: an empty password.
            if (!Ask) {
                Answer(QString());
                return;
            }
            // Whether the store is available decides if the Remember box can be ticked.
            Secrets.CheckAvailable(Context, [=, &Secrets](bool CanRemember) {
                Ask(Describe, CanRemember, [=, &Secrets](std::optional<TPasswordAnswer> Typed) {
                    if (!Typed) {
                        Answer(QString());
                        return;
                    }
                    // The write is started before Answer runs; its result is not waited for.
                    if (Typed->Remember)
                        Secrets.WritePassword(Name, Typed->Password);
                    Answer(Typed->Password);
                });
            });
        });
}

void AskBackOfficePassword(const QString& Describe, bool CanRemember, QWidget* Parent,
                           TPasswordAnswerHandler Answer)
{
    auto* Dialog = new QDialog(Parent);
    Dialog->setAttribute(Qt::WA_DeleteOnClose);
    Dialog->setWindowTitle(QStringLiteral("后台数据库密码"));
    auto* Form = new QFormLayout(Dialog);
    auto* Where = new QLabel(Describe);
    // Plain text, so the description is shown literally and never read as markup.
    Where->setTextFormat(Qt::PlainText);
    Form->addRow(QStringLiteral("数据库："), Where);
    auto* Password = new QLineEdit;
    Password->setEchoMode(QLineEdit::Password);
    Form->addRow(QStringLiteral("密码："), Password);
    auto* Remember = new QCheckBox(QStringLiteral("记住密码（保存在系统的密钥存储中）"));
    Remember->setEnabled(CanRemember);
    Form->addRow(QString(), Remember);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
    QObject::connect(Buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
    Form->addRow(Buttons);
    // Cancel, Escape and closing the window all end with a result other than Accepted, which
    // answers with nothing.
    QObject::connect(Dialog, &QDialog::finished, Dialog,
                     [Password, Remember, Answer = std::move(Answer)](int Result) {
                         if (Result != QDialog::Accepted)
                             Answer(std::nullopt);
                         else
                             Answer(TPasswordAnswer{Password->text(), Remember->isChecked()});
                     });
    // open() makes the dialog window-modal and returns at once; the answer arrives through
    // finished.
    Dialog->open();
}
