#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TBackOfficeSession;

// "修改密码": the logged-in user's own password, typed twice. The two boxes are compared as
// typed, so a stray blank in one of them is a mismatch; the stored password has none around
// it.
class TfrmChangePassword : public QDialog
{
    Q_OBJECT

public:
    TfrmChangePassword(TBackOfficeSession& Session, const QString& TitlePrefix,
                       QWidget* Parent = nullptr);

    QLineEdit* NewPassword() const { return FNew; }
    QLineEdit* Confirm() const { return FConfirm; }
    QPushButton* ChangeButton() const { return FChange; }

    // "修 改": accepts the dialog once the password is stored.
    void Change();

private:
    TBackOfficeSession& FSession;
    QLineEdit* FNew = nullptr;
    QLineEdit* FConfirm = nullptr;
    QPushButton* FChange = nullptr;
};
