#include "TfrmRoomPassword.h"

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
    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmRoomPassword::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmRoomPassword::reject);
}

QString TfrmRoomPassword::Password() const
{
    return FEdit->text();
}

void TfrmRoomPassword::accept()
{
    if (FEdit->text().isEmpty()) {
        MessageBoxes().Information(QStringLiteral("请输入密码！"), this);
        FEdit->setFocus();
        return;
    }
    QDialog::accept();
}
