/*
 * A modal dialog for the logged-in user's own password. Change checks the two boxes, then stores
 * the trimmed new password through FJobs.Write. On success it reports and accepts. done refuses to
 * close the dialog while that write is still running, including closing through Cancel or Escape.
 */
#include "ui/backoffice/TfrmChangePassword.h"

#include "backoffice/TOperatorStore.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChangePassword::TfrmChangePassword(TBackOfficeSession& Session, const QString& TitlePrefix,
                                       QWidget* Parent)
    : QDialog(Parent), FSession(Session)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(TitlePrefix + QStringLiteral("  修改密码"));
    FNew = new QLineEdit(this);
    FConfirm = new QLineEdit(this);
    for (QLineEdit* E : {FNew, FConfirm})
        E->setEchoMode(QLineEdit::Password);
    auto* Form = new QFormLayout;
    Form->addRow(QStringLiteral("新密码："), FNew);
    Form->addRow(QStringLiteral("确  认："), FConfirm);
    FChange = new QPushButton(QStringLiteral("修 改"), this);
    auto* Cancel = new QPushButton(QStringLiteral("取 消"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FChange);
    Buttons->addWidget(Cancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Form);
    Layout->addLayout(Buttons);
    // The fixed size keeps the two-row form from being resized.
    setFixedSize(320, 130);
    connect(FChange, &QPushButton::clicked, this, &TfrmChangePassword::Change);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    TBackOfficeKeyFilter::Install(this);
}

void TfrmChangePassword::Change()
{
    // Refuse returns void, so the checks below can use "return Refuse(...)" to warn, refocus the
    // new-password box and stop in one step.
    const auto Refuse = [this](const QString& Text) {
        MessageBoxes().Warning(Text, this, MsgCaption::Error);
        FNew->setFocus();
    };
    // A box holding only blanks counts as empty.
    if (FNew->text().trimmed().isEmpty() || FConfirm->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("密码不能为空，请重新输入！"));
    // The comparison uses the raw text, so "abc" and "abc " do not match even though the stored
    // value would be the same.
    if (FNew->text() != FConfirm->text())
        return Refuse(QStringLiteral("您两次输入的新密码不一致，请重新输入！"));
    if (FJobs.IsWriting())
        return;
    FJobs.Write(
        [Id = FSession.Viewer().UserID, Password = FNew->text().trimmed()](QSqlDatabase Db) {
            QString Error;
            TOperatorStore(Db).SetPassword(Id, Password, &Error);
            return Error;
        },
        [this](bool Ok) {
            // On failure the error has already been shown by TWindowJobs, and the dialog stays
            // open.
            if (!Ok)
                return;
            MessageBoxes().Information(QStringLiteral("密码修改成功！"), this);
            accept();
        });
}

void TfrmChangePassword::done(int Result)
{
    // The new password is on its way: the dialog reports how it went.
    if (FJobs.IsWriting())
        return;
    QDialog::done(Result);
}
