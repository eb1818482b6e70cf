#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QTableWidget;
class TBackOfficeSession;

// "客户上下线日志": one account's login periods with their number; all of them at first,
// then those that began within the chosen days.
class TfrmLoginLog : public QDialog
{
    Q_OBJECT

public:
    TfrmLoginLog(TBackOfficeSession& Session, QString OperID, QWidget* Parent = nullptr);

    void Search();
    QTableWidget* Grid() const { return FGrid; }
    QString CountText() const;
    void SetDays(const QDate& Start, const QDate& End);

private:
    void Show(bool WithinDays);

    TBackOfficeSession& FSession;
    QString FOperID;
    QTableWidget* FGrid = nullptr;
    QLabel* FCount = nullptr;
    QDateEdit* FStart = nullptr;
    QDateEdit* FEnd = nullptr;
};
