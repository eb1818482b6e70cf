/*
 * Department management dialog: a TListPage grid of departments above an input panel driven by a
 * TEditModeBar. While browsing, the panel mirrors the current row. Add or Edit switches the bar
 * into input mode, and Save writes through TDeptStore on the worker, then leaves input and reloads
 * selecting the saved ID. The module grant list is a hidden panel field edited through the
 * injected module editor. The row menu's top-up runs a modal charge dialog and then reloads.
 */
#include "ui/backoffice/TfrmDept.h"

#include "backoffice/TDeptStore.h"
#include "ui/backoffice/InputPanel.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TEditModeBar.h"
#include "ui/backoffice/TfrmSmsCharge.h"
#include "ui/common/TMessageBoxService.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The module list is kept as a hidden text field, so Load, Value and SetValue carry it like any
// visible field.
const QString DeptModulesField = QStringLiteral("DeptEnumModule");

// The input panel's fields.
QVariantMap DeptPanelValues(const TDepartment& D)
{
    // SmsNum is left out, so the panel never shows or edits the balance; only the grid shows it.
    return {{QStringLiteral("DeptID"), D.DeptID},
            {QStringLiteral("DeptName"), D.DeptName},
            {QStringLiteral("ChatRoomNums"), D.ChatRoomNums},
            {QStringLiteral("ChatManNums"), D.ChatManNums},
            {QStringLiteral("Notes"), D.Notes},
            {DeptModulesField, D.DeptEnumModule}};
}

QList<TListPage<TDepartment>::TModel::TColumn> DeptColumns()
{
    using D = const TDepartment&;
    return {
        {QStringLiteral("DeptID"), QStringLiteral("部门编码"), [](D R) { return R.DeptID; }},
        {QStringLiteral("DeptName"), QStringLiteral("部门名称"), [](D R) { return R.DeptName; }},
        {QStringLiteral("SmsNum"), QStringLiteral("短信余额"), [](D R) { return R.SmsNum; }},
        {QStringLiteral("ChatRoomNums"), QStringLiteral("互动区数量"),
         [](D R) { return R.ChatRoomNums; }},
        {QStringLiteral("ChatManNums"), QStringLiteral("互动区人员数量"),
         [](D R) { return R.ChatManNums; }},
        {QStringLiteral("Notes"), QStringLiteral("备注"), [](D R) { return R.Notes; }}};
}

} // namespace

TfrmDept::TfrmDept(TBackOfficeSession& Session, TModuleEditor ModuleEditor, QWidget* Parent)
    : QDialog(Parent), FSession(Session), FModules(std::move(ModuleEditor))
{
    setObjectName(QStringLiteral("frmDept"));
    setWindowTitle(QStringLiteral("部门管理"));
    // Rows are keyed by DeptID, which is what Reload's Select and SelectDept match against.
    FPage = new TListPage<TDepartment>(
        FJobs, DeptColumns(), [](const TDepartment& D) { return D.DeptID; },
        {QStringLiteral("记录条数 %1")}, this);
    Grid()->setObjectName(QStringLiteral("deptGrid"));
    FPanel = BuildPanel();
    FBar = new TEditModeBar(Grid(), FPanel, this);
    // The extra "权限" button is looked up by that caption through Button() when it is connected
    // below. EditModules acts only in input mode.
    FBar->AddInputButton(QStringLiteral("权限"));

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPage, 1);
    Layout->addWidget(FPanel);
    Layout->addWidget(FBar);
    resize(760, 560);

    FRowMenu = new QMenu(this);
    connect(FRowMenu->addAction(QStringLiteral("短信充值")), &QAction::triggered, this,
            &TfrmDept::TopUp);
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid(), &QTableView::customContextMenuRequested, this,
            [this](const QPoint& At) { FRowMenu->popup(Grid()->viewport()->mapToGlobal(At)); });
    connect(FBar, &TEditModeBar::AddRequested, this, &TfrmDept::Add);
    connect(FBar, &TEditModeBar::EditRequested, this, &TfrmDept::Edit);
    connect(FBar, &TEditModeBar::CancelRequested, this, &TfrmDept::Cancel);
    connect(FBar, &TEditModeBar::SaveRequested, this, &TfrmDept::Save);
    connect(FBar, &TEditModeBar::DeleteRequested, this, &TfrmDept::Delete);
    connect(Button(QStringLiteral("权限")), &QPushButton::clicked, this, &TfrmDept::EditModules);
    connect(Grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmDept::ShowCurrent);
    connect(FPage, &TListPageBase::Loaded, this, &TfrmDept::AfterLoad);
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
    // DeptID and DeptName carry the "required" property; Save calls CheckRequiredInputs on the
    // panel before anything is written.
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
    // Hidden, but still part of FFields, so Add clears it and ShowCurrent fills it from the row.
    FFields.Add(DeptModulesField, K::Text, Panel, 100)->hide();
    return Panel;
}

QPushButton* TfrmDept::Button(const QString& Caption) const
{
    return FBar->Button(Caption);
}

QString TfrmDept::CurrentDeptID() const
{
    return FPage->CurrentKey();
}

void TfrmDept::Reload(const QString& Select)
{
    FPage->Load(
        [](QSqlDatabase Db) {
            TRowsRead<TDepartment> R;
            R.Rows = TDeptStore(Db).List(&R.Error);
            return R;
        },
        Select);
}

// Runs after each list load. An empty list disables the grid, 编辑 and 删除, but Add is left alone.
// While in input mode the button states are not touched, so a reload cannot change them mid-edit.
void TfrmDept::AfterLoad()
{
    ShowCurrent();
    // With nothing left to edit, a new department can still be added.
    const bool Any = Model()->rowCount() > 0;
    if (!FBar->InInput()) {
        FBar->SetGridAllowed(Any);
        for (const QString& C : {QStringLiteral("编辑"), QStringLiteral("删除")})
            FBar->SetAllowed(C, Any);
    }
}

void TfrmDept::SelectDept(const QString& DeptID)
{
    FPage->SelectKey(DeptID);
}

// Ignored in input mode, so moving the grid selection cannot overwrite typed values. With no
// current row, the panel is cleared.
void TfrmDept::ShowCurrent()
{
    if (FBar->InInput())
        return;
    const TDepartment* Current = FPage->Current();
    FFields.Load(Current ? DeptPanelValues(*Current) : QVariantMap());
}

void TfrmDept::Add()
{
    // An empty edited ID and EnterInput(true) mark this as an add; Save reads that through
    // Adding() and then writes with an empty key.
    FEditedId.clear();
    FFields.Load({});
    FBar->EnterInput(true);
    FFields.Widget(QStringLiteral("DeptID"))->setFocus();
}

void TfrmDept::Edit()
{
    // Remembers the ID as it was before editing. Save passes it as the key while the record
    // carries the panel's ID, so the stored row is found even if the ID is retyped.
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
    // Only the ID is trimmed; the name and notes are stored as typed.
    D.DeptID = FFields.Value(QStringLiteral("DeptID")).toString().trimmed();
    D.DeptName = FFields.Value(QStringLiteral("DeptName")).toString();
    D.DeptEnumModule = FFields.Value(DeptModulesField).toString();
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
            // On failure input mode stays on, with the typed values.
            if (!Ok)
                return;
            FBar->LeaveInput();
            // Reloads and selects the saved ID, which may differ from the one being edited.
            Reload(Saved);
        });
}

void TfrmDept::Delete()
{
    const QString Id = CurrentDeptID();
    // Refused while editing or while another write runs; needs a current row and a yes answer.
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
    // The editor gets the department mode, an empty name and the current list. An empty optional
    // leaves the field unchanged; otherwise the returned list replaces it.
    if (const auto List = FModules(TModuleEditMode::Department, QString(),
                                   FFields.Value(DeptModulesField).toString(), this))
        FFields.SetValue(DeptModulesField, *List);
}

// Only from browsing, on a current row. The charge dialog is modal, and the reload after it shows
// the department's new SMS balance in the grid.
void TfrmDept::TopUp()
{
    const QString Id = CurrentDeptID();
    if (Id.isEmpty() || FBar->InInput())
        return;
    TfrmSmsCharge Dialog(FSession, TfrmSmsCharge::TKind::Department, Id, this);
    Dialog.exec();
    Reload();
}
