/*
 * Asks for a reason before a user is forced off line. The reason is capped at 100 characters. OK
 * sends the user id and the trimmed reason through TSend and then accepts, while an empty reason
 * only shows a message and keeps the dialog open.
 */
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
    // The dialog deletes itself once closed, so a caller must not use the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    FLbHint = new QLabel(QStringLiteral("您将强制用户%s退出系统！请输入理由！"), this);
    FLbHint->setTextFormat(Qt::PlainText); // names the user

    FMmoReason = new QPlainTextEdit(this);
    FBtnOk = new QPushButton(QStringLiteral("确定"), this);
    FBtnCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FBtnOk);
    Buttons->addWidget(FBtnCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FLbHint);
    Layout->addWidget(FMmoReason);
    Layout->addLayout(Buttons);
    connect(FMmoReason, &QPlainTextEdit::textChanged, this, [this] {
        // Pasting 120 characters keeps the first 100. Setting the text fires textChanged again,
        // which stops at once because the length is now 100. The cursor is moved to the end so
        // typing goes on there.
        if (FMmoReason->toPlainText().size() > MaxReasonLength) {
            FMmoReason->setPlainText(FMmoReason->toPlainText().left(MaxReasonLength));
            FMmoReason->moveCursor(QTextCursor::End);
        }
    });
    connect(FBtnOk, &QPushButton::clicked, this, &TfrmDisConnectUser::OnOk);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDisConnectUser::SetShowName(const QString& Value)
{
    FShowName = Value;
    // An empty name leaves the current hint unchanged.
    if (!Value.isEmpty())
        FLbHint->setText(QStringLiteral("您将强制用户%1退出系统！请输入理由！").arg(Value));
}

void TfrmDisConnectUser::OnOk()
{
    const QString Reason = FMmoReason->toPlainText().trimmed();
    if (Reason.isEmpty()) {
        FBoxes.Information(QStringLiteral("请输入您强制对方下线的理由！"), this);
        return;
    }
    // Send runs while the dialog is still open, and accept follows only after it returns.
    FSend(FUserID, Reason);
    accept();
}
