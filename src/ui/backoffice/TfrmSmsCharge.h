#pragma once

#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class TBackOfficeSession;
class TEditModeBar;
class TRecordTableModel;

// "部门短信充值" (a department's top-ups, which raise its quota) and "用户短信充值" (an
// account's allocations, which must fit in its department's quota). Only the administrator
// edits or deletes an allocation.
class TfrmSmsCharge : public QDialog
{
    Q_OBJECT

public:
    enum class TKind
    {
        Department,
        Account
    };

    TfrmSmsCharge(TBackOfficeSession& Session, TKind Kind, QString Target,
                  QWidget* Parent = nullptr);

    QTableView* Grid() const { return FGrid; }
    TRecordTableModel* Model() const { return FModel; }
    QPushButton* Button(const QString& Caption) const;
    QLineEdit* Quantity() const { return FQuantity; }
    QLineEdit* Remark() const { return FRemark; }

    void Add();
    void Edit();
    void Cancel();
    void Save();
    void Delete();
    // While the list loads or a change is written on the worker.
    bool IsBusy() const { return FJobs.IsBusy(); }

private:
    // Loads the list on the worker, then selects Select (or the row that was current).
    void Reload(int Select = 0);
    void ShowCurrent();
    int CurrentPID() const;
    bool MayChange() const;

    TBackOfficeSession& FSession;
    TKind FKind;
    QString FTarget;
    TRecordTableModel* FModel = nullptr;
    QTableView* FGrid = nullptr;
    QWidget* FPanel = nullptr;
    QLineEdit* FQuantity = nullptr;
    QLineEdit* FRemark = nullptr;
    TEditModeBar* FBar = nullptr;
    int FEditedPID = 0;
    TWindowJobs FJobs{FSession, this};
};
