#pragma once

#include "ui/backoffice/TExpertFiles.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TBackOfficeSession;
class TRecordTableModel;

// "专家管理": the expert records the viewer may see, searched, added, edited, viewed and
// deleted together with their files on the file server. Not modal; closes with deleteLater.
class TfrmExpert : public QWidget
{
    Q_OBJECT

public:
    TfrmExpert(TBackOfficeSession& Session, TExpertFileServer Files, const QString& TitlePrefix,
               QWidget* Parent = nullptr);

    QTableView* Grid() const { return FGrid; }
    TRecordTableModel* Model() const { return FModel; }
    QMenu* RowMenu() const { return FRowMenu; }
    QLineEdit* NickName() const { return FNickName; }
    QComboBox* TradeMethod() const { return FTradeMethod; }
    QString CountText() const;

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
    void Reload();

    TBackOfficeSession& FSession;
    TExpertFileServer FFiles;
    TRecordTableModel* FModel = nullptr;
    QTableView* FGrid = nullptr;
    QMenu* FRowMenu = nullptr;
    QLabel* FCount = nullptr;
    QLineEdit* FNickName = nullptr;
    QComboBox* FTradeMethod = nullptr;
    QLineEdit* FGoodsNames = nullptr;
    QString FGoods;
    QComboBox* FDept = nullptr;
};
