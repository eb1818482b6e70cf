#pragma once

#include <QDialog>

class QLineEdit;

// The small prompt for a room's password. The server checks the password; an empty one is
// refused here only because sending it could never succeed.
class TfrmRoomPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRoomPassword(QWidget* Parent = nullptr);

    QString Password() const;
    QLineEdit* PasswordEdit() const { return FEdit; }

    void accept() override;

private:
    QLineEdit* FEdit;
};
