/*
 * Declares the dialog that collects a reason before forcing a user off line. The caller sets the
 * user id and the name to show, and the TSend callback receives the id and the reason on OK.
 */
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
    // Only stored here; it is the id that OnOk passes to Send.
    void SetUserID(const QString& Value) { FUserID = Value; }
    QString ShowName() const { return FShowName; }
    // Also rewrites the hint so that it names the user, unless the value is empty.
    void SetShowName(const QString& Value);

    // Parts a test needs to reach.
    QLabel* LbHint() const { return FLbHint; }
    QPlainTextEdit* MmoReason() const { return FMmoReason; }
    QPushButton* BtnOk() const { return FBtnOk; }

private:
    void OnOk();

    TSend FSend;
    TMessageBoxService& FBoxes;
    QString FUserID;
    QString FShowName;
    QLabel* FLbHint = nullptr;
    QPlainTextEdit* FMmoReason = nullptr;
    QPushButton* FBtnOk = nullptr;
    QPushButton* FBtnCancel = nullptr;
};
