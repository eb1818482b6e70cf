/*
 * Declares the follow-up page. It keeps the customer number, the loaded traces and the grid built
 * from them. The owning dialog can start add, edit and delete, reach the grid and its two menu
 * actions, learn through Changed() whether anything was saved and through IsBusy() whether a job
 * is running. FJobs is declared after FSession because its initializer reads FSession, and members
 * are initialized in declaration order.
 */
#pragma once

#include "backoffice/TCustomerStore.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QWidget>

class QAction;
class QLabel;
class QTableWidget;
class TBackOfficeSession;

// The customer dialog's "跟进资料" page: one customer's follow-ups, newest first.
class TCustomerTracePage : public QWidget
{
    Q_OBJECT

public:
    TCustomerTracePage(TBackOfficeSession& Session, int CustNo, const QString& Header,
                       QWidget* Parent = nullptr);

    void AddTrace();
    void EditCurrent();
    void DeleteCurrent();
    int Count() const { return int(FTraces.size()); }
    QTableWidget* Grid() const { return FGrid; }
    QAction* EditAction() const { return FEdit; }
    QAction* DeleteAction() const { return FDelete; }
    bool Changed() const { return FChanged; }
    // The customer's name or company, once the record is read.
    void SetHeader(const QString& Header);
    bool IsBusy() const { return FJobs.IsBusy(); }

private:
    void Reload();
    void Show(const QList<TCustTrace>& Traces);
    void Open(const TCustTrace& Trace);

    TBackOfficeSession& FSession;
    int FCustNo;
    QList<TCustTrace> FTraces;
    QTableWidget* FGrid = nullptr;
    QLabel* FHeader = nullptr;
    QLabel* FCount = nullptr;
    QAction* FEdit = nullptr;
    QAction* FDelete = nullptr;
    bool FChanged = false;
    TWindowJobs FJobs{FSession, this};
};
