#pragma once

#include "ui/backoffice/TWindowJobs.h"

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

    // "修 改": checks, then stores the password on the worker and accepts the dialog once
    // it is stored.
    void Change();
    bool IsBusy() const { return FJobs.IsBusy(); }
    // Refused while the password is being stored.
    void done(int Result) override;

private:
    TBackOfficeSession& FSession;
    QLineEdit* FNew = nullptr;
    QLineEdit* FConfirm = nullptr;
    QPushButton* FChange = nullptr;
    TWindowJobs FJobs{FSession, this};
};
