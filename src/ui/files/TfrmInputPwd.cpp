/*
 * Builds the password prompt as a masked line edit over an OK and cancel row made by
 * MakeOkCancelRow. OK runs Confirm, which accepts only when Check approves the text and otherwise
 * returns focus to the box for another try.
 */
#include "ui/files/TfrmInputPwd.h"

#include "ui/common/OkCancelRow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInputPwd::TfrmInputPwd(std::function<bool(const QString&)> Check, QWidget* Parent)
    : QDialog(Parent), FCheck(std::move(Check)), FEdtPwd(new QLineEdit)
{
    setWindowTitle(QStringLiteral("输入密码"));
    FEdtPwd->setEchoMode(QLineEdit::Password);
    // Only OK is wired here; the row built by MakeOkCancelRow handles the rest.
    const TOkCancelRow buttons = MakeOkCancelRow(this);
    connect(buttons.Ok, &QPushButton::clicked, this, &TfrmInputPwd::Confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdtPwd);
    layout->addLayout(buttons.Layout);
    resize(280, sizeHint().height());
}

QString TfrmInputPwd::Text() const
{
    return FEdtPwd->text();
}

void TfrmInputPwd::Confirm()
{
    // Check gets the text exactly as typed, untrimmed.
    if (FCheck(Text()))
        accept();
    else
        FEdtPwd->setFocus();
}
