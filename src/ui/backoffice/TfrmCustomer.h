#pragma once

#include "backoffice/TGridSortState.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QList>
#include <QWidget>

class QLabel;
class QMenu;
class QTableView;
class TBackOfficeSession;
class TCustomerListModel;
class TCustomerSearchBar;

// "客户管理": the customers the viewer may see, searched, counted and totalled by the
// database, and the way into each customer's record, follow-ups and logins. Not modal; closes
// with deleteLater so a dialog it runs never outlives it.
class TfrmCustomer : public QWidget
{
    Q_OBJECT

public:
    TfrmCustomer(TBackOfficeSession& Session, const QString& TitlePrefix,
                 QWidget* Parent = nullptr);

    TCustomerSearchBar* SearchBar() const { return FSearch; }
    QTableView* Grid() const { return FGrid; }
    TCustomerListModel* Model() const { return FModel; }
    QMenu* RowMenu() const { return FRowMenu; }
    QString CountText() const;
    QString CapitalText() const;

    // The actions, callable from tests as from the buttons and the row menu.
    void Search();
    void Refresh();
    void AddCustomer();
    void EditCurrent(bool FollowUps = false);
    void ChangeOwner();
    void DeleteSelected();
    void ShowLoginLog();
    void ShowChart();
    void ShowReport();
    QList<int> SelectedNos() const;
    // True while the list or a lookup is being read or a change is being written.
    bool IsBusy() const { return FBusy > 0 || FJobs.IsBusy(); }

Q_SIGNALS:
    // A reload's result is on screen (a superseded one never is).
    void ListLoaded();

private:
    void BuildGrid();
    void BuildRowMenu();
    void ShowStatistics();
    // Reads the list on the worker; SelectAfter, when set, is selected once it is shown.
    void Reload(int SelectAfter = 0);
    void Busy(bool On);
    void ShowRow(int Row);
    void SortBy(int Column);
    void PickGoods();
    // The department and owner boxes of the search bar.
    void LoadLookups();

    TBackOfficeSession& FSession;
    TCustomerSearchBar* FSearch = nullptr;
    QTableView* FGrid = nullptr;
    TCustomerListModel* FModel = nullptr;
    QMenu* FRowMenu = nullptr;
    QLabel* FCount = nullptr;
    QLabel* FCapital = nullptr;
    TGridSortState FSort;
    // Only the newest reload is shown: the user may search again before a slow one ends.
    quint64 FLoadTicket = 0;
    int FBusy = 0;
    TWindowJobs FJobs{FSession, this};
};
