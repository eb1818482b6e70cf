#include "ui/files/TfrmInputPwd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInputPwd::TfrmInputPwd(std::function<bool(const QString&)> Check, QWidget* Parent)
    : QDialog(Parent), FCheck(std::move(Check)), FEdtPwd(new QLineEdit)
{
    setWindowTitle(QStringLiteral("输入密码"));
    FEdtPwd->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TfrmInputPwd::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdtPwd);
    layout->addLayout(buttons);
    resize(280, sizeHint().height());
}

QString TfrmInputPwd::Text() const
{
    return FEdtPwd->text();
}

void TfrmInputPwd::Confirm()
{
    if (FCheck(Text()))
        accept();
    else
        FEdtPwd->setFocus();
}
