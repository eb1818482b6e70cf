#pragma once

#include "backoffice/TOperatorStore.h"
#include "ui/backoffice/TListPage.h"
#include "ui/backoffice/TModuleEditor.h"
#include "ui/backoffice/TRecordFields.h"
#include "ui/backoffice/TWindowJobs.h"
#include "ui/backoffice/TfrmRelations.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TBackOfficeSession;
class TEditModeBar;

// "用户管理": accounts of every user type with their modules, login restriction, VIP flag,
// password reset and text-message allocations. Anybody but the administrator sees and edits
// only his department's accounts and never an administrator's.
class TfrmOperator : public QDialog
{
    Q_OBJECT

public:
    TfrmOperator(TBackOfficeSession& Session, TModuleEditor Modules, QWidget* Parent = nullptr);

    QTableView* Grid() const { return FPage->Grid(); }
    TListPage<TOperatorRow>::TModel* Model() const { return FPage->Model(); }
    TEditModeBar* Bar() const { return FBar; }
    QPushButton* Button(const QString& Caption) const;
    QMenu* RowMenu() const { return FRowMenu; }
    TRecordFields& Fields() { return FFields; }
    QLineEdit* SearchBox(const QString& Name) const;
    QComboBox* SearchType() const { return FSearchType; }
    QString CountText() const { return FPage->CountText(); }
    QString SmsText() const;
    // While the list loads or a change is written on the worker.
    bool IsBusy() const { return FJobs.IsBusy(); }

    void Search();
    void Add();
    void Edit();
    void Cancel();
    void Save();
    void Delete();
    void EditModules();
    void ResetPassword();
    void SetLoginAllowed(bool Allowed);
    void SetVip(bool Vip);
    void Allocate();
    void ShowAllocationLog();
    // "关联专家" or "关联用户" of the account being edited.
    void EditRelations(TfrmRelations::TKind Kind);
    void SelectAccount(const QString& OperID);
    QString CurrentOperID() const;

private:
    QWidget* BuildSearchBar();
    QWidget* BuildPanel();
    // The user types, departments and institutions of the panel and the search bar.
    void LoadLookups();
    void BuildRowMenu();
    // Loads the list on the worker, then selects Select (or the row that was current).
    void Reload(const QString& Select = QString());
    void ShowCurrent();
    // A change of accounts on the worker; the error, if any, is shown before Done(Ok).
    void Write(std::function<QString(TOperatorStore&)> Job, std::function<void(bool Ok)> Done);

    TBackOfficeSession& FSession;
    TModuleEditor FModules;
    TListPage<TOperatorRow>* FPage = nullptr;
    QWidget* FPanel = nullptr;
    TEditModeBar* FBar = nullptr;
    QMenu* FRowMenu = nullptr;
    QLabel* FSms = nullptr;
    QComboBox* FSearchType = nullptr;
    QPushButton* FSearchButton = nullptr;
    TRecordFields FFields;
    QString FEditedId;
    TWindowJobs FJobs{FSession, this};
};
