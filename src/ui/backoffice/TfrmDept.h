#pragma once

#include "backoffice/TDeptStore.h"
#include "ui/backoffice/TListPage.h"
#include "ui/backoffice/TModuleEditor.h"
#include "ui/backoffice/TRecordFields.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QMenu;
class QPushButton;
class QTableView;
class TBackOfficeSession;
class TEditModeBar;

// "部门管理": departments with the modules their accounts may be granted and their
// text-message quota, which only the department's top-ups ("短信充值") raise.
class TfrmDept : public QDialog
{
    Q_OBJECT

public:
    TfrmDept(TBackOfficeSession& Session, TModuleEditor Modules, QWidget* Parent = nullptr);

    QTableView* Grid() const { return FPage->Grid(); }
    TListPage<TDepartment>::TModel* Model() const { return FPage->Model(); }
    TEditModeBar* Bar() const { return FBar; }
    QPushButton* Button(const QString& Caption) const;
    QMenu* RowMenu() const { return FRowMenu; }
    TRecordFields& Fields() { return FFields; }
    QString CountText() const { return FPage->CountText(); }
    // While the list loads or a change is written on the worker.
    bool IsBusy() const { return FJobs.IsBusy(); }

    void Add();
    void Edit();
    void Cancel();
    void Save();
    void Delete();
    void EditModules();
    void TopUp();
    void SelectDept(const QString& DeptID);
    QString CurrentDeptID() const;

private:
    QWidget* BuildPanel();
    // Loads the list on the worker, then selects Select (or the row that was current).
    void Reload(const QString& Select = QString());
    void ShowCurrent();
    void AfterLoad();

    TBackOfficeSession& FSession;
    TModuleEditor FModules;
    TListPage<TDepartment>* FPage = nullptr;
    QWidget* FPanel = nullptr;
    TEditModeBar* FBar = nullptr;
    QMenu* FRowMenu = nullptr;
    TRecordFields FFields;
    QString FEditedId;
    TWindowJobs FJobs{FSession, this};
};
