/*
 * Shows one received phone reply in read-only plain-text fields and hands its sender back through
 * the reply callback. LoadPhoneMes has to run before the reply button is useful: it stores the
 * item the button reads and fills the fields.
 */
#include "ui/sms/TfrmRecPhoneMes.h"

#include "ui/sms/logic/PhoneMesRules.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRecPhoneMes::TfrmRecPhoneMes(TReply Reply, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FReply(std::move(Reply))
{
    setObjectName(QStringLiteral("frmRecPhoneMes"));
    setWindowTitle(QStringLiteral("收到手机回复的消息"));
    // The window deletes itself on close, so any holder needs a pointer that notices deletion, as
    // QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(317, 250);
    // Everything shown here came from a phone: plain-text fields only.
    EdFrom = new QLineEdit(this);
    EdDate = new QLineEdit(this);
    MmoContent = new QPlainTextEdit(this);
    for (QLineEdit* Edit : {EdFrom, EdDate})
        Edit->setReadOnly(true);
    MmoContent->setReadOnly(true);
    auto* Fields = new QFormLayout;
    Fields->addRow(QStringLiteral("来自"), EdFrom);
    Fields->addRow(QStringLiteral("日期"), EdDate);
    Fields->addRow(QStringLiteral("内容"), MmoContent);
    BtnReply = new QPushButton(QStringLiteral("回复"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnReply->setDefault(true);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(BtnReply);
    Buttons->addWidget(BtnClose);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Fields);
    Layout->addLayout(Buttons);
    setFocusProxy(BtnReply);
    // Reads FItem at click time, so it answers whichever reply was loaded last.
    connect(BtnReply, &QPushButton::clicked, this, [this] {
        // A number nobody in the directory has still gets a row: the list needs a name.
        const QString Name =
            FItem.FromNickName.trimmed().isEmpty() ? QStringLiteral("***") : FItem.FromNickName;
        // An empty callback makes the button do nothing.
        if (FReply)
            FReply(Name, FItem.PhoneNum);
    });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmRecPhoneMes::LoadPhoneMes(const TPhoneMesItem& Item, const QDateTime& ReceivedAt)
{
    FItem = Item;
    EdFrom->setText(PhoneReplyFrom(Item));
    EdDate->setText(PhoneReplyDate(ReceivedAt));
    MmoContent->setPlainText(Item.Content);
    // Focus goes to 回复, the default button, so Enter answers the reply at once.
    BtnReply->setFocus();
}
