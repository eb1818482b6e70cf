#pragma once

#include "backoffice/TLoginLogStore.h"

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
    bool IsBusy() const { return FBusy; }

Q_SIGNALS:
    // The newest query's periods are on screen.
    void Loaded();

private:
    // Reads on the worker; only the newest query's answer is shown.
    void Show(bool WithinDays);
    void Fill(const QList<TLoginPeriod>& Periods, int Count);

    TBackOfficeSession& FSession;
    QString FOperID;
    QTableWidget* FGrid = nullptr;
    QLabel* FCount = nullptr;
    QDateEdit* FStart = nullptr;
    QDateEdit* FEnd = nullptr;
    quint64 FTicket = 0;
    bool FBusy = false;
};
