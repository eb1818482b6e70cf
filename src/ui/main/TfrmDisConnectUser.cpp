#include "ui/main/TfrmDisConnectUser.h"

#include "ui/common/TMessageBoxService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int MaxReasonLength = 100;
}

TfrmDisConnectUser::TfrmDisConnectUser(TSend Send, TMessageBoxService& Boxes, QWidget* Parent)
    : QDialog(Parent), FSend(std::move(Send)), FBoxes(Boxes)
{
    setWindowTitle(QStringLiteral("强制用户下线"));
    setAttribute(Qt::WA_DeleteOnClose);
    LbHint = new QLabel(QStringLiteral("您将强制用户%s退出系统！请输入理由！"), this);
    LbHint->setTextFormat(Qt::PlainText); // names the user

    MmoReason = new QPlainTextEdit(this);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(BtnOk);
    Buttons->addWidget(BtnCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(LbHint);
    Layout->addWidget(MmoReason);
    Layout->addLayout(Buttons);
    connect(MmoReason, &QPlainTextEdit::textChanged, this, [this] {
        if (MmoReason->toPlainText().size() > MaxReasonLength) {
            MmoReason->setPlainText(MmoReason->toPlainText().left(MaxReasonLength));
            MmoReason->moveCursor(QTextCursor::End);
        }
    });
    connect(BtnOk, &QPushButton::clicked, this, &TfrmDisConnectUser::OnOk);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDisConnectUser::SetShowName(const QString& Value)
{
    FShowName = Value;
    if (!Value.isEmpty())
        LbHint->setText(QStringLiteral("您将强制用户%1退出系统！请输入理由！").arg(Value));
}

void TfrmDisConnectUser::OnOk()
{
    const QString Reason = MmoReason->toPlainText().trimmed();
    if (Reason.isEmpty()) {
        FBoxes.Information(QStringLiteral("请输入您强制对方下线的理由！"), this);
        return;
    }
    FSend(FUserID, Reason);
    accept();
}
