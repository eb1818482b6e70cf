#pragma once

#include "backoffice/TExpertStore.h"
#include "ui/backoffice/TExpertFiles.h"
#include "ui/backoffice/TListPage.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TBackOfficeSession;

// "专家管理": the expert records the viewer may see, searched, added, edited, viewed and
// deleted together with their files on the file server. Not modal; closes with deleteLater.
class TfrmExpert : public QWidget
{
    Q_OBJECT

public:
    TfrmExpert(TBackOfficeSession& Session, TExpertFileServer Files, const QString& TitlePrefix,
               QWidget* Parent = nullptr);

    QTableView* Grid() const { return FPage->Grid(); }
    TListPage<TExpertRow>::TModel* Model() const { return FPage->Model(); }
    QMenu* RowMenu() const { return FRowMenu; }
    QLineEdit* NickName() const { return FNickName; }
    QComboBox* TradeMethod() const { return FTradeMethod; }
    QString CountText() const { return FPage->CountText(); }
    // While the list loads or a delete runs on the worker.
    bool IsBusy() const { return FJobs.IsBusy(); }

    void Search();
    void Add();
    void EditCurrent();
    void ViewCurrent();
    void DeleteSelected();
    QList<int> SelectedNos() const;
    void SelectNo(int No);

private:
    QWidget* BuildSearchBar();
    void PickGoods();
    void LoadDepartments();
    // Loads the list on the worker, then selects the record Select (or the one that was
    // current) when it is listed.
    void Reload(int Select = 0);

    TBackOfficeSession& FSession;
    TExpertFileServer FFiles;
    TListPage<TExpertRow>* FPage = nullptr;
    QMenu* FRowMenu = nullptr;
    QLineEdit* FNickName = nullptr;
    QComboBox* FTradeMethod = nullptr;
    QLineEdit* FGoodsNames = nullptr;
    QString FGoods;
    QComboBox* FDept = nullptr;
    TWindowJobs FJobs{FSession, this};
};
