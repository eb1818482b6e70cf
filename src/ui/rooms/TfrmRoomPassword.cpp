/*
 * Prompts for a room password in a modal dialog with a masked line edit; OK goes to the overridden
 * accept, which keeps the dialog open while the field is empty.
 */
#include "TfrmRoomPassword.h"

#include "ui/common/OkCancelRow.h"
#include "ui/common/TMessageBoxService.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRoomPassword::TfrmRoomPassword(QWidget* Parent) : QDialog(Parent), FEdit(new QLineEdit)
{
    setWindowTitle(QStringLiteral("输入密码"));
    setModal(true);
    FEdit->setEchoMode(QLineEdit::Password);
    const TOkCancelRow buttons = MakeOkCancelRow(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    layout->addLayout(buttons.Layout);
    connect(buttons.Ok, &QPushButton::clicked, this, &TfrmRoomPassword::accept);
}

QString TfrmRoomPassword::Password() const
{
    return FEdit->text();
}

void TfrmRoomPassword::accept()
{
    // The text is not trimmed here, so a password of spaces passes, and Password returns it
    // exactly as typed.
    if (FEdit->text().isEmpty()) {
        MessageBoxes().Information(QStringLiteral("请输入密码！"), this);
        FEdit->setFocus();
        return;
    }
    QDialog::accept();
}
