#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// The password prompt of a protected shared file: one masked box, "确定" and "取消". "确定"
// closes it only when Check accepts the text.
class TfrmInputPwd : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInputPwd(std::function<bool(const QString&)> Check, QWidget* Parent = nullptr);

    QString Text() const;
    QLineEdit* EdtPwd() const { return FEdtPwd; }
    void Confirm();

private:
    std::function<bool(const QString&)> FCheck;
    QLineEdit* FEdtPwd;
};
