#pragma once

#include "core/TPhoneMesItem.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "收到手机回复的消息": one reply from a phone, read only, with "回复" to answer it. A
// top-level window that frees itself when closed.
class TfrmRecPhoneMes : public QWidget
{
    Q_OBJECT

public:
    // Reply opens the send window for the sender's nickname and number.
    using TReply = std::function<void(const QString& NickName, const QString& PhoneNum)>;

    explicit TfrmRecPhoneMes(TReply Reply, QWidget* Parent = nullptr);

    void LoadPhoneMes(const TPhoneMesItem& Item, const QDateTime& ReceivedAt);

    QLineEdit* EdFrom = nullptr;
    QLineEdit* EdDate = nullptr;
    QPlainTextEdit* MmoContent = nullptr;
    QPushButton* BtnReply = nullptr;
    QPushButton* BtnClose = nullptr;

private:
    TReply FReply;
    TPhoneMesItem FItem;
};
