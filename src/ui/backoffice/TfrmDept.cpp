#include "ui/backoffice/TfrmDept.h"

#include "backoffice/TDeptStore.h"
#include "backoffice/TRecordTableModel.h"
#include "ui/backoffice/InputPanel.h"
#include "ui/backoffice/RecordGrid.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TEditModeBar.h"
#include "ui/backoffice/TfrmSmsCharge.h"
#include "ui/common/TMessageBoxService.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Modules = QStringLiteral("DeptEnumModule");

QVariantMap ToRow(const TDepartment& D)
{
    return {{QStringLiteral("DeptID"), D.DeptID},
            {QStringLiteral("DeptName"), D.DeptName},
            {QStringLiteral("SmsNum"), D.SmsNum},
            {QStringLiteral("ChatRoomNums"), D.ChatRoomNums},
            {QStringLiteral("ChatManNums"), D.ChatManNums},
            {QStringLiteral("Notes"), D.Notes},
            {Modules, D.DeptEnumModule}};
}

} // namespace

TfrmDept::TfrmDept(TBackOfficeSession& Session, TModuleEditor ModuleEditor, QWidget* Parent)
    : QDialog(Parent), FSession(Session), FModules(std::move(ModuleEditor))
{
    setObjectName(QStringLiteral("frmDept"));
    setWindowTitle(QStringLiteral("部门管理"));
    FModel =
        new TRecordTableModel({{QStringLiteral("DeptID"), QStringLiteral("部门编码")},
                               {QStringLiteral("DeptName"), QStringLiteral("部门名称")},
                               {QStringLiteral("SmsNum"), QStringLiteral("短信余额")},
                               {QStringLiteral("ChatRoomNums"), QStringLiteral("互动区数量")},
                               {QStringLiteral("ChatManNums"), QStringLiteral("互动区人员数量")},
                               {QStringLiteral("Notes"), QStringLiteral("备注")}},
                              this);
    FGrid = MakeRecordGrid(FModel, this);
    FGrid->setObjectName(QStringLiteral("deptGrid"));
    FPanel = BuildPanel();
    FBar = new TEditModeBar(FGrid, FPanel, this);
    FBar->AddInputButton(QStringLiteral("权限"));
    FCount = new QLabel(this);
    FCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FGrid, 1);
    Layout->addWidget(FCount);
    Layout->addWidget(FPanel);
    Layout->addWidget(FBar);
    resize(760, 560);

    FRowMenu = new QMenu(this);
    connect(FRowMenu->addAction(QStringLiteral("短信充值")), &QAction::triggered, this,
            &TfrmDept::TopUp);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& At) { FRowMenu->popup(FGrid->viewport()->mapToGlobal(At)); });
    connect(FBar, &TEditModeBar::AddRequested, this, &TfrmDept::Add);
    connect(FBar, &TEditModeBar::EditRequested, this, &TfrmDept::Edit);
    connect(FBar, &TEditModeBar::CancelRequested, this, &TfrmDept::Cancel);
    connect(FBar, &TEditModeBar::SaveRequested, this, &TfrmDept::Save);
    connect(FBar, &TEditModeBar::DeleteRequested, this, &TfrmDept::Delete);
    connect(Button(QStringLiteral("权限")), &QPushButton::clicked, this, &TfrmDept::EditModules);
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmDept::ShowCurrent);
    Reload();
    TBackOfficeKeyFilter::Install(this);
}

QWidget* TfrmDept::BuildPanel()
{
    auto* Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("inputPanel"));
    auto* Grid = new QGridLayout(Panel);
    auto Place = [&](const QString& Caption, QWidget* W, int Row, int Column, int Span = 1) {
        Grid->addWidget(new QLabel(Caption, Panel), Row, Column);
        Grid->addWidget(W, Row, Column + 1, 1, Span);
    };
    using K = TRecordFields::TKind;
    QWidget* Id = FFields.Add(QStringLiteral("DeptID"), K::Text, Panel, 4);
    Id->setProperty("required", true);
    Id->setToolTip(QStringLiteral("部门编码"));
    QWidget* Name = FFields.Add(QStringLiteral("DeptName"), K::Text, Panel, 100);
    Name->setProperty("required", true);
    Name->setToolTip(QStringLiteral("部门名称"));
    Place(QStringLiteral("部门编码"), Id, 0, 0);
    Place(QStringLiteral("部门名称"), Name, 0, 2);
    Place(QStringLiteral("互动区数量"),
          FFields.Add(QStringLiteral("ChatRoomNums"), K::Number, Panel), 1, 0);
    Place(QStringLiteral("互动区人员数量"),
          FFields.Add(QStringLiteral("ChatManNums"), K::Number, Panel), 1, 2);
    Place(QStringLiteral("备注"), FFields.Add(QStringLiteral("Notes"), K::Memo, Panel, 100), 2, 0,
          3);
    FFields.Widget(QStringLiteral("Notes"))->setMaximumHeight(60);
    FFields.Add(Modules, K::Text, Panel, 100)->hide();
    return Panel;
}

QPushButton* TfrmDept::Button(const QString& Caption) const
{
    return FBar->Button(Caption);
}

QString TfrmDept::CountText() const
{
    return QStringLiteral("记录条数 %1").arg(FModel->rowCount());
}

QString TfrmDept::CurrentDeptID() const
{
    const QModelIndex Current = FGrid->currentIndex();
    return Current.isValid() ? FModel->Row(Current.row()).value(QStringLiteral("DeptID")).toString()
                             : QString();
}

void TfrmDept::Reload(const QString& Select)
{
    const QString Keep = Select.isEmpty() ? CurrentDeptID() : Select;
    using TLoaded = std::pair<QList<TDepartment>, QString>;
    FCount->setText(QStringLiteral("正在查询…"));
    FJobs.Load(
        [](QSqlDatabase Db) {
            TLoaded R;
            R.first = TDeptStore(Db).List(&R.second);
            return R;
        },
        [this, Keep](const TLoaded& R) {
            // A list that could not be read leaves the one shown, so the window stays usable.
            if (R.second.isEmpty()) {
                QList<QVariantMap> Rows;
                for (const TDepartment& D : R.first)
                    Rows << ToRow(D);
                FModel->SetRows(Rows);
                SelectDept(Keep);
                if (!FGrid->currentIndex().isValid() && FModel->rowCount() > 0)
                    FGrid->selectRow(0);
                ShowCurrent();
                // With nothing left to edit, a new department can still be added.
                const bool Any = FModel->rowCount() > 0;
                if (!FBar->InInput()) {
                    FBar->SetGridAllowed(Any);
                    for (const QString& C : {QStringLiteral("编辑"), QStringLiteral("删除")})
                        FBar->SetAllowed(C, Any);
                }
            }
            FCount->setText(CountText());
            if (!R.second.isEmpty())
                MessageBoxes().Error(R.second, this);
        });
}

void TfrmDept::SelectDept(const QString& DeptID)
{
    const int Row = FModel->RowOf(QStringLiteral("DeptID"), DeptID);
    if (Row >= 0)
        FGrid->selectRow(Row);
}

void TfrmDept::ShowCurrent()
{
    if (FBar->InInput())
        return;
    const QModelIndex Current = FGrid->currentIndex();
    FFields.Load(Current.isValid() ? FModel->Row(Current.row()) : QVariantMap());
}

void TfrmDept::Add()
{
    FEditedId.clear();
    FFields.Load({});
    FBar->EnterInput(true);
    FFields.Widget(QStringLiteral("DeptID"))->setFocus();
}

void TfrmDept::Edit()
{
    FEditedId = CurrentDeptID();
    if (FEditedId.isEmpty())
        return;
    FBar->EnterInput(false);
    FFields.Widget(QStringLiteral("DeptName"))->setFocus();
}

void TfrmDept::Cancel()
{
    FBar->LeaveInput();
    ShowCurrent();
}

void TfrmDept::Save()
{
    if (!FBar->InInput() || FJobs.IsWriting() || !CheckRequiredInputs(FPanel))
        return;
    TDepartment D;
    D.DeptID = FFields.Value(QStringLiteral("DeptID")).toString().trimmed();
    D.DeptName = FFields.Value(QStringLiteral("DeptName")).toString();
    D.DeptEnumModule = FFields.Value(Modules).toString();
    D.ChatRoomNums = FFields.Value(QStringLiteral("ChatRoomNums"));
    D.ChatManNums = FFields.Value(QStringLiteral("ChatManNums"));
    D.Notes = FFields.Value(QStringLiteral("Notes")).toString();
    FJobs.Write(
        [Key = FBar->Adding() ? QString() : FEditedId, D](QSqlDatabase Db) {
            QString Error;
            TDeptStore(Db).Save(Key, D, &Error);
            return Error;
        },
        [this, Saved = D.DeptID](bool Ok) {
            if (!Ok)
                return;
            FBar->LeaveInput();
            Reload(Saved);
        });
}

void TfrmDept::Delete()
{
    const QString Id = CurrentDeptID();
    if (Id.isEmpty() || FBar->InInput() || FJobs.IsWriting() ||
        !MessageBoxes().AskYesNo(MsgCaption::Delete, QStringLiteral("您正在删除一条记录!"), this))
        return;
    FJobs.Write(
        [Id](QSqlDatabase Db) {
            QString Error;
            TDeptStore(Db).Delete(Id, &Error);
            return Error;
        },
        [this](bool) { Reload(); });
}

void TfrmDept::EditModules()
{
    if (!FBar->InInput() || !FModules)
        return;
    if (const auto List = FModules(TModuleEditMode::Department, QString(),
                                   FFields.Value(Modules).toString(), this))
        FFields.SetValue(Modules, *List);
}

void TfrmDept::TopUp()
{
    const QString Id = CurrentDeptID();
    if (Id.isEmpty() || FBar->InInput())
        return;
    TfrmSmsCharge Dialog(FSession, TfrmSmsCharge::TKind::Department, Id, this);
    Dialog.exec();
    Reload();
}
