#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMessageBoxService;

// "强制用户下线": asks staff for the reason before another user is forced off line.
class TfrmDisConnectUser : public QDialog
{
    Q_OBJECT

public:
    using TSend = std::function<void(const QString& UserID, const QString& Reason)>;

    TfrmDisConnectUser(TSend Send, TMessageBoxService& Boxes, QWidget* Parent = nullptr);

    QString UserID() const { return FUserID; }
    void SetUserID(const QString& Value) { FUserID = Value; }
    QString ShowName() const { return FShowName; }
    void SetShowName(const QString& Value);

    QLabel* LbHint = nullptr;
    QPlainTextEdit* MmoReason = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void OnOk();

    TSend FSend;
    TMessageBoxService& FBoxes;
    QString FUserID;
    QString FShowName;
};
