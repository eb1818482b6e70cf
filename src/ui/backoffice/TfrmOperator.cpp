/*
 * Manages accounts in a list page, with a search bar above it, and an input panel, an edit-mode
 * bar and a right-click row menu below or on it. Every database read and write goes through FJobs
 * on the worker. LoadLookups fills the user-type, department and institution choices, Reload loads
 * the filtered list and reselects a row, and Write runs a TOperatorStore job whose outcome reaches
 * a Done callback. ShowCurrent copies the current row into the panel, except while the bar is in
 * input mode, which Add and Edit enter and Save or Cancel leave. Row-menu actions work on the
 * current account's id, and those that change a flag or a balance, or delete the account, reload
 * the list afterwards.
 */
#include "ui/backoffice/TfrmOperator.h"

#include "backoffice/TOperatorStore.h"
#include "core/UserType.h"
#include "ui/backoffice/InputPanel.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TEditModeBar.h"
#include "ui/backoffice/TfrmSmsCharge.h"
#include "ui/backoffice/TfrmSmsLog.h"
#include "ui/common/TMessageBoxService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {

// Hidden panel field holding the account's module list as text; Add starts it at "0", and
// EditModules reads it and writes it back.
const QString StaffModulesField = QStringLiteral("EnumModule");

QString SexCell(const QVariant& V)
{
    // Turns the stored sex value into its label from the Sex code table, for the grid's sex
    // column.
    return CodeTables::Label(TCodeTable::Sex, V);
}

// The input panel's fields.
QVariantMap OperatorPanelValues(const TOperatorRow& R)
{
    // The keys match the field names registered in BuildPanel, so FFields.Load puts each value
    // into its own widget.
    return {{QStringLiteral("OperID"), R.OperID},
            {QStringLiteral("OperName"), R.OperName},
            {QStringLiteral("Type"), NullableCell(R.Type)},
            {QStringLiteral("Notes"), R.Notes},
            {QStringLiteral("DeptID"), R.DeptID},
            {QStringLiteral("OperSex"), NullableCell(R.OperSex)},
            {QStringLiteral("Mobile1"), R.Mobile1},
            {QStringLiteral("UpOperID"), R.UpOperID},
            {QStringLiteral("IBOperID"), R.IBOperID},
            {QStringLiteral("VipSDate"), NullableCell(R.VipSDate)},
            {QStringLiteral("VipEDate"), NullableCell(R.VipEDate)},
            {QStringLiteral("BID"), R.BID},
            {QStringLiteral("BIDAdd"), R.BIDAdd},
            {StaffModulesField, R.EnumModule}};
}

// Each column gives a field name, a header, a getter from the row and, for dates, flags and sex, a
// function that formats the value for display.
QList<TListPage<TOperatorRow>::TModel::TColumn> OperatorColumns()
{
    using R = const TOperatorRow&;
    return {
        {QStringLiteral("OperID"), QStringLiteral("用户账号"), [](R O) { return O.OperID; }},
        {QStringLiteral("OperName"), QStringLiteral("用户昵称"), [](R O) { return O.OperName; }},
        {QStringLiteral("RegDate"), QStringLiteral("注册时间"),
         [](R O) { return NullableCell(O.RegDate); }, DateTimeCell},
        {QStringLiteral("UseFlag"), QStringLiteral("登录标志"),
         [](R O) { return NullableCell(O.UseFlag); }, BoolText},
        {QStringLiteral("IBTeach"), QStringLiteral("VIP"),
         [](R O) { return NullableCell(O.IBTeach); }, BoolText},
        {QStringLiteral("SmsNum"), QStringLiteral("短信余额"),
         [](R O) { return NullableCell(O.SmsNum); }},
        {QStringLiteral("logintimes"), QStringLiteral("登录次数"),
         [](R O) { return NullableCell(O.LoginTimes); }},
        {QStringLiteral("LoginDate"), QStringLiteral("登录时间"),
         [](R O) { return NullableCell(O.LoginDate); }, DateTimeCell},
        {QStringLiteral("OperSex"), QStringLiteral("性别"),
         [](R O) { return NullableCell(O.OperSex); }, SexCell},
        {QStringLiteral("Mobile1"), QStringLiteral("手机号码"), [](R O) { return O.Mobile1; }},
        {QStringLiteral("UpOperID"), QStringLiteral("所属上级"), [](R O) { return O.UpOperID; }},
        {QStringLiteral("IBOperID"), QStringLiteral("对应IB"), [](R O) { return O.IBOperID; }},
        {QStringLiteral("typename"), QStringLiteral("用户类别"), [](R O) { return O.TypeName; }},
        {QStringLiteral("deptname"), QStringLiteral("单位名称"), [](R O) { return O.DeptName; }},
        {QStringLiteral("Notes"), QStringLiteral("备注"), [](R O) { return O.Notes; }}};
}

} // namespace

TfrmOperator::TfrmOperator(TBackOfficeSession& Session, TModuleEditor ModuleEditor, QWidget* Parent)
    : QDialog(Parent), FSession(Session), FModules(std::move(ModuleEditor))
{
    setObjectName(QStringLiteral("frmOperator"));
    setWindowTitle(QStringLiteral("用户管理"));
    // OperID is each row's key: CurrentKey, SelectKey and the row that Reload selects all use it.
    // "%1" in the status text takes the record count.
    FPage = new TListPage<TOperatorRow>(
        FJobs, OperatorColumns(), [](const TOperatorRow& R) { return R.OperID; },
        {QStringLiteral("记录条数 %1")}, this);
    // A customer account without its customer record.
    FPage->Model()->SetRowColour([](const TOperatorRow& R) -> std::optional<QColor> {
        // For example, a row of Type 1 whose CustName is empty is drawn in RGB (255, 255, 155).
        // Any other type, or a row with a customer name, keeps the default colour.
        if (R.Type == 1 && R.CustName.isEmpty())
            return QColor(255, 255, 155);
        return std::nullopt;
    });
    Grid()->setObjectName(QStringLiteral("operatorGrid"));
    QWidget* Search = BuildSearchBar();
    FPanel = BuildPanel();
    // The bar switches the grid and the panel between browsing and input. The search button is
    // registered as usable only while browsing.
    FBar = new TEditModeBar(Grid(), FPanel, this);
    FBar->AddBrowseOnly(FSearchButton);
    // These three buttons are found again by caption through Button(), so the captions here and in
    // the connects below must match.
    for (const QString& C :
         {QStringLiteral("权限"), QStringLiteral("关联专家"), QStringLiteral("关联用户")})
        FBar->AddInputButton(C);
    FSms = new QLabel(this);
    // The label goes at the front of the page's status line; ShowCurrent writes the department's
    // text-message balance into it.
    FPage->StatusLine()->insertWidget(0, FSms);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Search);
    Layout->addWidget(FPage, 1);
    Layout->addWidget(FPanel);
    Layout->addWidget(FBar);
    resize(1100, 700);
    BuildRowMenu();

    connect(FBar, &TEditModeBar::AddRequested, this, &TfrmOperator::Add);
    connect(FBar, &TEditModeBar::EditRequested, this, &TfrmOperator::Edit);
    connect(FBar, &TEditModeBar::CancelRequested, this, &TfrmOperator::Cancel);
    connect(FBar, &TEditModeBar::SaveRequested, this, &TfrmOperator::Save);
    connect(FBar, &TEditModeBar::DeleteRequested, this, &TfrmOperator::Delete);
    connect(Button(QStringLiteral("权限")), &QPushButton::clicked, this,
            &TfrmOperator::EditModules);
    connect(Button(QStringLiteral("关联专家")), &QPushButton::clicked, this,
            [this] { EditRelations(TfrmRelations::TKind::Experts); });
    connect(Button(QStringLiteral("关联用户")), &QPushButton::clicked, this,
            [this] { EditRelations(TfrmRelations::TKind::Accounts); });
    connect(FSearchButton, &QPushButton::clicked, this, &TfrmOperator::Search);
    // The panel follows the current row both when the selection moves and when a load finishes and
    // restores a row.
    connect(Grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmOperator::ShowCurrent);
    connect(FPage, &TListPageBase::Loaded, this, &TfrmOperator::ShowCurrent);
    // Asked for first: the worker answers in order, so the rows find their labels there.
    LoadLookups();
    // The list is requested after the lookups, so it is delivered after them.
    Reload();
    TBackOfficeKeyFilter::Install(this);
}

QWidget* TfrmOperator::BuildSearchBar()
{
    auto* Bar = new QWidget(this);
    auto* Layout = new QHBoxLayout(Bar);
    Layout->setContentsMargins(0, 0, 0, 0);
    // Each search box gets an object name that SearchBox, and so Reload, uses to find it; renaming
    // one here breaks the filter.
    for (const auto& [Caption, Name] : {std::pair{u"用户账号", "searchOperID"},
                                        {u"用户昵称", "searchOperName"},
                                        {u"用户手机", "searchMobile"}}) {
        Layout->addWidget(new QLabel(QString::fromUtf16(Caption), Bar));
        auto* E = new QLineEdit(Bar);
        E->setObjectName(QLatin1String(Name));
        Layout->addWidget(E);
    }
    Layout->addWidget(new QLabel(QStringLiteral("用户类别"), Bar));
    FSearchType = new QComboBox(Bar);
    FSearchType->setObjectName(QStringLiteral("searchType"));
    // The blank first item has empty data and means "any type": Reload sets no type filter for it.
    // LoadLookups appends the real types after it.
    FSearchType->addItem(QString(), QString());
    Layout->addWidget(FSearchType);
    FSearchButton = new QPushButton(QStringLiteral("查询"), Bar);
    Layout->addWidget(FSearchButton);
    Layout->addStretch();
    return Bar;
}

QWidget* TfrmOperator::BuildPanel()
{
    auto* Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("inputPanel"));
    auto* Grid = new QGridLayout(Panel);
    // Place lays out the fields three to a row, each label in an even column and its widget in the
    // next. For example, the fifth field (Cell 4) goes to row 1, with its label in column 2 and
    // the widget in column 3.
    int Cell = 0;
    auto Place = [&](const QString& Caption, QWidget* W) {
        auto* Label = new QLabel(Caption, Panel);
        Grid->addWidget(Label, Cell / 3, (Cell % 3) * 2);
        Grid->addWidget(W, Cell / 3, (Cell % 3) * 2 + 1);
        ++Cell;
        return Label;
    };
    auto Required = [](QWidget* W, const QString& Hint) {
        // Marks the widget with the "required" property and shows the hint as its tooltip. Save
        // checks the panel with CheckRequiredInputs before it writes.
        W->setProperty("required", true);
        W->setToolTip(Hint);
        return W;
    };
    using K = TRecordFields::TKind;
    auto* Id = static_cast<QLineEdit*>(FFields.Add(QStringLiteral("OperID"), K::Text, Panel, 20));
    // Account ids are what people type at login: letters, digits and the point only.
    Id->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z.]*")), Id));
    Place(QStringLiteral("账号"), Required(Id, QStringLiteral("帐号")));
    Place(QStringLiteral("昵称"),
          Required(FFields.Add(QStringLiteral("OperName"), K::Text, Panel, 30),
                   QStringLiteral("姓名")));
    Place(QStringLiteral("用户类别"),
          Required(FFields.Add(QStringLiteral("Type"), K::Lookup, Panel),
                   QStringLiteral("用户类别")));
    Place(QStringLiteral("备注"), FFields.Add(QStringLiteral("Notes"), K::Text, Panel, 500));
    QWidget* Dept = FFields.Add(QStringLiteral("DeptID"), K::Lookup, Panel);
    QLabel* DeptLabel = Place(QStringLiteral("单位名称"), Dept);
    // Only an administrator sees the department chooser; for anybody else, Add puts the viewer's
    // own DeptID into new accounts.
    const bool Admin = FSession.Viewer().IsAdministrator();
    Dept->setVisible(Admin);
    DeptLabel->setVisible(Admin);
    Place(QStringLiteral("性别"),
          FFields.Add(QStringLiteral("OperSex"), K::Radio, Panel, 0, TCodeTable::Sex));
    Place(QStringLiteral("手机号码"), FFields.Add(QStringLiteral("Mobile1"), K::Text, Panel, 20));
    Place(QStringLiteral("上级"), FFields.Add(QStringLiteral("UpOperID"), K::Text, Panel, 20));
    Place(QStringLiteral("对应IB"), FFields.Add(QStringLiteral("IBOperID"), K::Text, Panel, 20));
    Place(QStringLiteral("VIP开始日期"), FFields.Add(QStringLiteral("VipSDate"), K::Date, Panel));
    Place(QStringLiteral("VIP结束日期"), FFields.Add(QStringLiteral("VipEDate"), K::Date, Panel));
    Place(QStringLiteral("所属机构"), Required(FFields.Add(QStringLiteral("BID"), K::Lookup, Panel),
                                               QStringLiteral("所属机构")));
    Place(QStringLiteral("增值"), FFields.Add(QStringLiteral("BIDAdd"), K::Text, Panel, 1000));
    // The module list has a field, so it can be loaded and saved with the rest, but it is never
    // shown; EditModules edits it.
    FFields.Add(StaffModulesField, K::Text, Panel, 100)->hide();
    return Panel;
}

void TfrmOperator::LoadLookups()
{
    using TPairs = QList<std::pair<QString, QString>>;
    struct TLookups
    {
        TPairs Types, Departments, Belongs;
        QString Error;
    };
    // The three lists are read in one job, each only if the one before it succeeded. On any error
    // the message is shown and no list is filled, so the combos keep only what they had.
    FJobs.Read(
        [Admin = FSession.Viewer().IsAdministrator()](QSqlDatabase Db) {
            TLookups L;
            TOperatorStore Store(Db);
            L.Types = Store.Types(Admin, &L.Error);
            if (L.Error.isEmpty())
                L.Departments = Store.Departments(&L.Error);
            if (L.Error.isEmpty())
                L.Belongs = Store.Belongs(&L.Error);
            return L;
        },
        [this](const TLookups& L) {
            if (!L.Error.isEmpty()) {
                MessageBoxes().Error(L.Error, this);
                return;
            }
            for (const auto& [Id, Name] : L.Types)
                FSearchType->addItem(Name, Id);
            FFields.SetLookupItems(QStringLiteral("Type"), L.Types);
            FFields.SetLookupItems(QStringLiteral("DeptID"), L.Departments);
            FFields.SetLookupItems(QStringLiteral("BID"), L.Belongs);
        });
}

void TfrmOperator::BuildRowMenu()
{
    FRowMenu = new QMenu(this);
    // Connects each menu action to its slot, with this window as the receiver.
    auto Add = [this](const QString& Caption, auto Slot) {
        connect(FRowMenu->addAction(Caption), &QAction::triggered, this, Slot);
    };
    Add(QStringLiteral("重置密码"), [this] { ResetPassword(); });
    Add(QStringLiteral("删除"), [this] { Delete(); });
    Add(QStringLiteral("限制登录"), [this] { SetLoginAllowed(false); });
    Add(QStringLiteral("解除限制"), [this] { SetLoginAllowed(true); });
    Add(QStringLiteral("短信充值"), [this] { Allocate(); });
    Add(QStringLiteral("充值记录"), [this] { ShowAllocationLog(); });
    Add(QStringLiteral("设为VIP"), [this] { SetVip(true); });
    Add(QStringLiteral("取消VIP"), [this] { SetVip(false); });
    // The menu opens at the click point, mapped from the grid viewport's coordinates to screen
    // coordinates.
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid(), &QTableView::customContextMenuRequested, this,
            [this](const QPoint& At) { FRowMenu->popup(Grid()->viewport()->mapToGlobal(At)); });
}

QPushButton* TfrmOperator::Button(const QString& Caption) const
{
    return FBar->Button(Caption);
}

QLineEdit* TfrmOperator::SearchBox(const QString& Name) const
{
    // Searches every child of the window by object name and returns null for a name that is not
    // there.
    return findChild<QLineEdit*>(Name);
}

QString TfrmOperator::SmsText() const
{
    return FSms->text();
}

QString TfrmOperator::CurrentOperID() const
{
    return FPage->CurrentKey();
}

void TfrmOperator::Search()
{
    Reload();
}

void TfrmOperator::Reload(const QString& Select)
{
    // The text filters are passed on as typed, empty ones included.
    TOperatorFilter Filter;
    Filter.OperID = SearchBox(QStringLiteral("searchOperID"))->text();
    Filter.OperName = SearchBox(QStringLiteral("searchOperName"))->text();
    Filter.Mobile = SearchBox(QStringLiteral("searchMobile"))->text();
    // For example, with the blank first item selected, the data is empty and Filter.Type stays
    // unset. A real type's data string is converted to its int id.
    if (!FSearchType->currentData().toString().isEmpty())
        Filter.Type = FSearchType->currentData().toInt();
    FPage->Load(
        [Viewer = FSession.Viewer(), Filter](QSqlDatabase Db) {
            TRowsRead<TOperatorRow> R;
            R.Rows = TOperatorStore(Db).List(Viewer, Filter, &R.Error);
            return R;
        },
        Select);
}

void TfrmOperator::Write(std::function<QString(TOperatorStore&)> Job,
                         std::function<void(bool Ok)> Done)
{
    // The job is moved into the worker lambda, and the store is built there on the worker's
    // connection.
    FJobs.Write(
        [Job = std::move(Job)](QSqlDatabase Db) {
            TOperatorStore Store(Db);
            return Job(Store);
        },
        std::move(Done));
}

void TfrmOperator::SelectAccount(const QString& OperID)
{
    FPage->SelectKey(OperID);
}

void TfrmOperator::ShowCurrent()
{
    // While the bar is in input mode, the panel keeps what the user typed instead of following
    // selection changes or reloads.
    if (FBar->InInput())
        return;
    const TOperatorRow* Row = FPage->Current();
    FFields.Load(Row ? OperatorPanelValues(*Row) : QVariantMap());
    // Shows the current row's department balance, DeptSmsNum, or 0 when no row is current.
    FSms->setText(QStringLiteral("短信余额 %1 条").arg(Row ? Row->DeptSmsNum : 0));
}

void TfrmOperator::Add()
{
    // An empty FEditedId marks an account that is not saved yet; EditRelations refuses to run with
    // it.
    FEditedId.clear();
    // A new account starts with OperSex true and the module list "0". A non-administrator, who
    // cannot see the department chooser, gets his own DeptID.
    QVariantMap New{{QStringLiteral("OperSex"), true}, {StaffModulesField, QStringLiteral("0")}};
    if (!FSession.Viewer().IsAdministrator())
        New.insert(QStringLiteral("DeptID"), FSession.Viewer().DeptID);
    FFields.Load(New);
    // Relations need a saved account: a new one has none to edit yet.
    FBar->SetAllowed(QStringLiteral("关联专家"), false);
    FBar->SetAllowed(QStringLiteral("关联用户"), false);
    FBar->EnterInput(true);
    FFields.Widget(QStringLiteral("OperID"))->setFocus();
}

void TfrmOperator::Edit()
{
    const TOperatorRow* Row = FPage->Current();
    FEditedId = Row ? Row->OperID : QString();
    if (FEditedId.isEmpty())
        return;
    // A missing Type counts as 0. The relation buttons are allowed by type: experts for customers
    // and advisors, related accounts for experts.
    const int Type = Row->Type.value_or(0);
    FBar->SetAllowed(QStringLiteral("关联专家"),
                     IsUserType(Type, TUserType::Customer) || IsUserType(Type, TUserType::Advisor));
    FBar->SetAllowed(QStringLiteral("关联用户"), IsUserType(Type, TUserType::Expert));
    FBar->EnterInput(false);
    // Only an administrator can change the id of an existing account.
    if (!FSession.Viewer().IsAdministrator())
        FFields.Widget(QStringLiteral("OperID"))->setEnabled(false);
    FFields.Widget(QStringLiteral("OperName"))->setFocus();
}

void TfrmOperator::Cancel()
{
    FBar->LeaveInput();
    ShowCurrent();
}

void TfrmOperator::Save()
{
    // Nothing is saved outside input mode, while another write runs, or while a required input is
    // empty.
    if (!FBar->InInput() || FJobs.IsWriting() || !CheckRequiredInputs(FPanel))
        return;
    const QVariantMap Values = FFields.Values();
    const QString Id = Values.value(QStringLiteral("OperID")).toString().trimmed();
    const bool Adding = FBar->Adding();
    // Key names the record to write: the typed id when adding, otherwise the id that was being
    // edited. The mobile check also excludes this record, so an account's own number is not
    // counted as a repeat.
    const QString Key = Adding ? Id : FEditedId;
    const QString Mobile = Values.value(QStringLiteral("Mobile1")).toString().trimmed();
    // Only the values this viewer may write, for an add or an edit, are passed to the store.
    const QVariantMap Writable = TOperatorStore::WritableBy(FSession.Viewer(), Adding, Values);
    // Saved is the id to reselect after the reload. If Writable keeps OperID, it is the id as
    // typed; otherwise it is FEditedId, the id the edit started from.
    const QString Saved = Writable.contains(QStringLiteral("OperID")) ? Id : FEditedId;
    struct TFound
    {
        bool Taken = false;
        bool MobileRepeated = false;
    };
    // Written by the job before its end is delivered here.
    const auto Found = std::make_shared<TFound>();
    Write(
        [=](TOperatorStore& Store) {
            QString Error;
            // A taken id ends the job before anything is written, with no error text; Done then
            // tells the user and keeps the panel open.
            Found->Taken = Adding && Store.Exists(Id, &Error);
            if (Found->Taken || !Error.isEmpty())
                return Error;
            if (!Mobile.isEmpty())
                Found->MobileRepeated = Store.MobileTaken(Mobile, Key, &Error);
            if (Error.isEmpty())
                Store.Save(Adding, Key, Writable, &Error);
            return Error;
        },
        [this, Found, Saved](bool Ok) {
            // Checked before Ok, because the taken-id case returns without an error and must still
            // keep the input mode and put the focus back on the id.
            if (Found->Taken) {
                MessageBoxes().Information(
                    QStringLiteral("该用户账号已被注册过，请重新设置一个新的用户账号！"), this);
                FFields.Widget(QStringLiteral("OperID"))->setFocus();
                return;
            }
            if (Found->MobileRepeated)
                MessageBoxes().Information(QStringLiteral("用户手机号码有重复！"), this);
            // On a failed write the bar stays in input mode, so the user's values are kept for
            // another try.
            if (!Ok)
                return;
            FBar->LeaveInput();
            Reload(Saved);
        });
}

void TfrmOperator::Delete()
{
    const QString Id = CurrentOperID();
    // Nothing happens with no current account, while editing, while another write runs, or when
    // the user answers no.
    if (Id.isEmpty() || FBar->InInput() || FJobs.IsWriting() ||
        !MessageBoxes().AskYesNo(MsgCaption::Delete, QStringLiteral("您正在删除一条记录!"), this))
        return;
    // Done reloads whether or not the delete succeeded.
    Write(
        [Id](TOperatorStore& Store) {
            QString Error;
            Store.Delete(Id, &Error);
            return Error;
        },
        [this](bool) { Reload(); });
}

void TfrmOperator::EditModules()
{
    // Modules are edited only in input mode, and only when a module editor was given.
    if (!FBar->InInput() || !FModules)
        return;
    using TAllowed = std::pair<QString, QString>;
    FJobs.Read(
        [Dept = FFields.Value(QStringLiteral("DeptID")).toString()](QSqlDatabase Db) {
            TAllowed R;
            R.first = TOperatorStore(Db).DepartmentModules(Dept, &R.second);
            return R;
        },
        [this](const TAllowed& R) {
            // Offering nothing would clear every module of the account on its save.
            if (!R.second.isEmpty()) {
                MessageBoxes().Error(R.second, this);
                return;
            }
            // The user may have left input mode while the read ran; the editor then does not open.
            if (!FBar->InInput())
                return;
            // Only a returned list replaces the field; an empty result leaves the modules as they
            // were.
            if (const auto List = FModules(TModuleEditMode::Staff, R.first,
                                           FFields.Value(StaffModulesField).toString(), this))
                FFields.SetValue(StaffModulesField, *List);
        });
}

void TfrmOperator::ResetPassword()
{
    const QString Id = CurrentOperID();
    if (Id.isEmpty() || FJobs.IsWriting())
        return;
    // The new password comes from the settings. When it is empty, nothing is written and the user
    // is told the setting is missing.
    const QString Password = FSession.Settings().ResetPassword;
    if (Password.isEmpty()) {
        MessageBoxes().Information(
            QStringLiteral("没有设置重置密码（[BackOffice] ResetPassword），无法重置！"), this);
        return;
    }
    Write(
        [Id, Password](TOperatorStore& Store) {
            QString Error;
            Store.SetPassword(Id, Password, &Error);
            return Error;
        },
        [this, Password](bool Ok) {
            // The password is shown only after a successful write, so the account holder can log
            // in with it and change it.
            if (Ok)
                MessageBoxes().Information(QStringLiteral("密码已被初始化为 ") + Password +
                                               QStringLiteral("，请重新登录后修改为新的密码！"),
                                           this);
        });
}

void TfrmOperator::SetLoginAllowed(bool Allowed)
{
    const QString Id = CurrentOperID();
    if (Id.isEmpty() || FJobs.IsWriting())
        return;
    Write(
        [Id, Allowed](TOperatorStore& Store) {
            QString Error;
            // UseFlag is the column shown as "登录标志"; false restricts login and true lifts the
            // restriction.
            Store.SetFlag(Id, QStringLiteral("UseFlag"), Allowed, &Error);
            return Error;
        },
        [this, Allowed](bool Ok) {
            if (!Ok)
                return;
            // The list is reloaded before the message box, so the new flag is shown while the
            // message is up.
            Reload();
            MessageBoxes().Information(Allowed ? QStringLiteral("该账户登录限制已被解除！")
                                               : QStringLiteral("该账户已被限制登录！"),
                                       this);
        });
}

void TfrmOperator::SetVip(bool Vip)
{
    const QString Id = CurrentOperID();
    if (Id.isEmpty() || FJobs.IsWriting())
        return;
    Write(
        [Id, Vip](TOperatorStore& Store) {
            QString Error;
            // IBTeach is the column shown as "VIP".
            Store.SetFlag(Id, QStringLiteral("IBTeach"), Vip, &Error);
            return Error;
        },
        [this](bool) { Reload(); });
}

void TfrmOperator::Allocate()
{
    const QString Id = CurrentOperID();
    if (Id.isEmpty() || FBar->InInput())
        return;
    {
        // The dialog is scoped so it is destroyed before the reload, which runs whatever the
        // dialog's result was.
        TfrmSmsCharge Dialog(FSession, TfrmSmsCharge::TKind::Account, Id, this);
        Dialog.exec();
    }
    Reload();
}

void TfrmOperator::ShowAllocationLog()
{
    // The log dialog gets only the session, not the current account.
    TfrmSmsLog Log(FSession, this);
    Log.exec();
}

void TfrmOperator::EditRelations(TfrmRelations::TKind Kind)
{
    // Relations belong to a saved account, so they are edited only while an existing account is in
    // input mode.
    if (!FBar->InInput() || FBar->Adding() || FEditedId.isEmpty())
        return;
    TfrmRelations Editor(FSession, Kind, FEditedId, this);
    Editor.exec();
}
