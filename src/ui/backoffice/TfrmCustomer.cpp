/*
 * The customer-management window: a search bar, a sortable grid with multiple selection over
 * TCustomerListModel, and a status bar showing the record count and capital total. Every list
 * refresh goes through Reload, which runs the model's current query on the session worker and
 * applies the result only if no newer Reload has started since, as tracked by FLoadTicket. Search
 * and SortBy change the model's query before reloading. Adding, editing, changing owners and
 * deleting reload the list once they change data. Busy counts this window's own jobs to drive the
 * cursor, separately from the counter inside FJobs.
 */
#include "ui/backoffice/TfrmCustomer.h"

#include "backoffice/TCustomerListModel.h"
#include "backoffice/TCustomerStore.h"
#include "backoffice/TOperatorStore.h"
#include "ui/backoffice/TBackOfficeKeyFilter.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TCustomerSearchBar.h"
#include "ui/backoffice/TfrmChangeOwner.h"
#include "ui/backoffice/TfrmCustomerEdit.h"
#include "ui/backoffice/TfrmGoodsPicker.h"
#include "ui/backoffice/TfrmLoginChart.h"
#include "ui/backoffice/TfrmLoginLog.h"
#include "ui/backoffice/TfrmTraceReport.h"
#include "ui/common/TMessageBoxService.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown by every row action that needs a current or selected row.
const QString NoSelection = QStringLiteral("请选择客户！");

} // namespace

TfrmCustomer::TfrmCustomer(TBackOfficeSession& Session, const QString& TitlePrefix, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FSession(Session)
{
    // The window deletes itself when closed, so nothing may keep a pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmCustomer"));
    setWindowTitle(TitlePrefix + QStringLiteral("客户管理"));
    const TBackOfficeViewer& Viewer = Session.Viewer();
    FSearch = new TCustomerSearchBar(this);
    FModel = new TCustomerListModel(Session.Database().Database(),
                                    TCustomerQuery(Session.Database().Engine(), Viewer), this);
    // The model gets a function returning the session's worker instead of a stored reference.
    FModel->SetWorker([&Session]() -> TBackOfficeWorker& { return Session.Worker(); });
    connect(FModel, &TCustomerListModel::LoadFailed, this,
            [this](const QString& Error) { MessageBoxes().Error(Error, this); });
    BuildGrid();
    BuildRowMenu();
    auto* Status = new QStatusBar(this);
    FCount = new QLabel(this);
    FCapital = new QLabel(this);
    Status->addWidget(FCount);
    Status->addWidget(FCapital);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FSearch);
    Layout->addWidget(FGrid, 1);
    Layout->addWidget(Status);

    connect(FSearch, &TCustomerSearchBar::SearchClicked, this, &TfrmCustomer::Search);
    connect(FSearch, &TCustomerSearchBar::RefreshClicked, this, &TfrmCustomer::Refresh);
    connect(FSearch, &TCustomerSearchBar::AddClicked, this, &TfrmCustomer::AddCustomer);
    connect(FSearch, &TCustomerSearchBar::ReportClicked, this, &TfrmCustomer::ShowReport);
    connect(FSearch, &TCustomerSearchBar::ChartClicked, this, &TfrmCustomer::ShowChart);
    connect(FSearch, &TCustomerSearchBar::GoodsClicked, this, &TfrmCustomer::PickGoods);

    const bool Manages = Viewer.ManagesCustomers();
    // The lookups are requested before the first Reload, so their job is queued first.
    LoadLookups();
    // Only users who manage customers see the add button. The same flag hides the owner-change and
    // delete menu items.
    FSearch->Button(QStringLiteral("新增"))->setVisible(Manages);
    Reload();
    TBackOfficeKeyFilter::Install(this);
    FSearch->FocusCustomer();
}

void TfrmCustomer::BuildGrid()
{
    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("customerGrid"));
    FGrid->setModel(FModel);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->verticalHeader()->setDefaultSectionSize(22);
    FGrid->verticalHeader()->hide();
    QPalette P = FGrid->palette();
    P.setColor(QPalette::Highlight, QColor(0, 0, 128));
    P.setColor(QPalette::HighlightedText, Qt::white);
    // The inactive colours match the active ones, so the selected rows stay visible when the grid
    // loses focus.
    P.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 0, 128));
    P.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    FGrid->setPalette(P);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& At) { FRowMenu->popup(FGrid->viewport()->mapToGlobal(At)); });
    connect(FGrid, &QTableView::doubleClicked, this, [this] { EditCurrent(); });
    FGrid->horizontalHeader()->setSectionsClickable(true);
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmCustomer::SortBy);
}

void TfrmCustomer::BuildRowMenu()
{
    FRowMenu = new QMenu(this);
    const bool Manages = FSession.Viewer().ManagesCustomers();
    // Each action is always created and connected; Visible only hides it from the menu.
    auto Add = [this](const QString& Caption, auto Slot, bool Visible = true) {
        QAction* A = FRowMenu->addAction(Caption);
        A->setVisible(Visible);
        connect(A, &QAction::triggered, this, Slot);
    };
    Add(QStringLiteral("客户跟进"), [this] { EditCurrent(true); });
    Add(
        QStringLiteral("更换所属人员"), [this] { ChangeOwner(); }, Manages);
    Add(QStringLiteral("上下线日志"), [this] { ShowLoginLog(); });
    Add(QStringLiteral("修改"), [this] { EditCurrent(); });
    Add(
        QStringLiteral("删除"), [this] { DeleteSelected(); }, Manages);
}

QString TfrmCustomer::CountText() const
{
    return FCount->text();
}

QString TfrmCustomer::CapitalText() const
{
    return FCapital->text();
}

void TfrmCustomer::ShowStatistics()
{
    FCount->setText(QStringLiteral("记录条数 %1").arg(FModel->TotalCount()));
    const QVariant Total = FModel->CapitalTotal();
    // A null total shows the caption with no number.
    FCapital->setText(Total.isNull() ? QStringLiteral("资金量合计")
                                     : QStringLiteral("资金量合计 %1万元").arg(Total.toString()));
}

void TfrmCustomer::Busy(bool On)
{
    FBusy += On ? 1 : -1;
    if (On && FBusy == 1) {
        setCursor(Qt::BusyCursor);
        // While the first job of a burst starts, the count label shows a searching text.
        // ShowStatistics replaces it when a Reload finishes.
        FCount->setText(QStringLiteral("正在查询…"));
    } else if (!On && FBusy == 0) {
        unsetCursor();
    }
}

void TfrmCustomer::Reload(int SelectAfter)
{
    // Each Reload takes a new ticket, so only the latest one's result is applied.
    const quint64 Ticket = ++FLoadTicket;
    FModel->SetLoading(true);
    Busy(true);
    FSession.Worker().Run(
        this,
        [Query = FModel->Query(), SelectAfter](QSqlDatabase Db) {
            return TCustomerListModel::Load(Db, Query, SelectAfter);
        },
        [this, Ticket, SelectAfter](TCustomerListModel::TSnapshot Snapshot) {
            // The counter is decremented before the ticket check, so a dropped result still clears
            // its busy state.
            Busy(false);
            if (Ticket != FLoadTicket)
                return;
            // The error and the row are read before the snapshot is moved into the model.
            const QString Error = Snapshot.Ok ? QString() : Snapshot.Error;
            const int SelectRow = Snapshot.SelectedRow;
            FModel->Apply(std::move(Snapshot));
            for (int C = 0; C < TCustomerListModel::Columns().size(); ++C) {
                const auto& Col = TCustomerListModel::Columns()[C];
                // Header titles are rebuilt after each load from FSort's state, so they follow the
                // latest sort click.
                FModel->setHeaderData(C, Qt::Horizontal, FSort.Title(Col.Field, Col.Caption));
            }
            ShowStatistics();
            if (SelectRow >= 0)
                ShowRow(SelectRow);
            // ListLoaded is emitted even when the load failed, before the error box is shown.
            Q_EMIT ListLoaded();
            if (!Error.isEmpty())
                MessageBoxes().Error(Error, this);
        });
}

void TfrmCustomer::Search()
{
    QString Error;
    // A filter that SetFilter rejects shows its error, and the previous list stays unchanged.
    if (!FModel->Query().SetFilter(FSearch->Filter(), &Error)) {
        MessageBoxes().Error(Error, this);
        return;
    }
    Reload();
}

void TfrmCustomer::Refresh()
{
    Reload();
}

void TfrmCustomer::SortBy(int Column)
{
    // Clicks outside the known columns are ignored.
    if (Column < 0 || Column >= TCustomerListModel::Columns().size())
        return;
    const QString Field = TCustomerListModel::Columns()[Column].Field;
    FSort.Click(Field);
    FModel->Query().SetSort(Field, FSort.Ascending());
    Reload();
    // Repaints the header so the new titles show at once instead of on the next paint.
    FGrid->horizontalHeader()->viewport()->update();
}

void TfrmCustomer::PickGoods()
{
    // The chosen codes and names go back into the search bar through the callback.
    PickGoodsCodes(
        FJobs, FSearch->Goods(), this,
        [this](const QString& Codes, const QString& Names) { FSearch->SetGoods(Codes, Names); });
}

void TfrmCustomer::LoadLookups()
{
    struct TLookups
    {
        QList<std::pair<QString, QString>> Departments;
        QList<TStaffAccount> Owners;
        QString Error;
    };
    FJobs.Read(
        [Viewer = FSession.Viewer(), Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TLookups L;
            L.Departments = TOperatorStore(Db).Departments(&L.Error);
            // Owners are read only for viewers who manage customers, and only when reading the
            // departments succeeded.
            if (L.Error.isEmpty() && Viewer.ManagesCustomers())
                L.Owners = TCustomerStore(Db, Engine).OwnerCandidates(Viewer, &L.Error);
            return L;
        },
        [this](const TLookups& L) {
            if (!L.Error.isEmpty())
                MessageBoxes().Error(L.Error, this);
            // The departments are applied even after an error, so the bar shows whatever was
            // loaded.
            FSearch->SetDepartments(L.Departments, FSession.Viewer().IsAdministrator());
            if (FSession.Viewer().ManagesCustomers())
                FSearch->SetOwners(L.Owners, true);
        });
}

QList<int> TfrmCustomer::SelectedNos() const
{
    QList<int> Nos;
    for (const QModelIndex& Row : FGrid->selectionModel()->selectedRows())
        Nos << FModel->NoAt(Row.row());
    // The numbers are sorted in ascending order, regardless of the order the rows were selected
    // in.
    std::sort(Nos.begin(), Nos.end());
    return Nos;
}

void TfrmCustomer::ShowRow(int Row)
{
    if (Row < 0)
        return;
    FGrid->selectRow(Row);
    FGrid->scrollTo(FModel->index(Row, 0));
}

void TfrmCustomer::AddCustomer()
{
    // 0 opens the dialog for a new customer. After saving, the new record's number is passed to
    // Reload so it can be shown.
    TfrmCustomerEdit Dialog(FSession, 0, false, this);
    if (Dialog.exec() == QDialog::Accepted)
        Reload(Dialog.SavedNo());
}

void TfrmCustomer::EditCurrent(bool FollowUps)
{
    const QModelIndex Current = FGrid->currentIndex();
    if (!Current.isValid()) {
        MessageBoxes().Information(NoSelection, this);
        return;
    }
    const int No = FModel->NoAt(Current.row());
    TfrmCustomerEdit Dialog(FSession, No, FollowUps, this);
    const bool Saved = Dialog.exec() == QDialog::Accepted;
    // Cancelling still reloads when follow-ups were changed inside the dialog, because those
    // changes are already saved.
    if (Saved || Dialog.TracesChanged())
        Reload(No);
}

void TfrmCustomer::ChangeOwner()
{
    const QList<int> Nos = SelectedNos();
    if (Nos.isEmpty()) {
        MessageBoxes().Information(NoSelection, this);
        return;
    }
    QStringList Names;
    // The names follow the selection order, while Nos is sorted, so the two lists may not line up
    // index by index.
    for (const QModelIndex& Row : FGrid->selectionModel()->selectedRows())
        Names << FModel->RecordAt(Row.row()).value(QStringLiteral("CustName")).toString();
    TfrmChangeOwner Dialog(FSession, Nos, Names, this);
    if (Dialog.exec() == QDialog::Accepted)
        Reload();
}

void TfrmCustomer::DeleteSelected()
{
    const QList<int> Nos = SelectedNos();
    if (Nos.isEmpty()) {
        MessageBoxes().Information(NoSelection, this);
        return;
    }
    if (!MessageBoxes().AskYesNo(
            MsgCaption::Delete,
            QStringLiteral("您正在删除%1条客户记录，该客户的所有跟进记录也将被删除，确认要删除吗？")
                .arg(Nos.size()),
            this))
        return;
    // The delete uses this window's Busy counter rather than FJobs, so FJobs.IsBusy does not cover
    // it.
    Busy(true);
    FSession.Worker().Run(
        this,
        [Nos, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            QString Error;
            TCustomerStore(Db, Engine).DeleteCustomers(Nos, &Error);
            return Error;
        },
        [this](const QString& Error) {
            Busy(false);
            // The list reloads whether or not the delete failed, so it shows what the database
            // holds now.
            Reload();
            if (!Error.isEmpty())
                MessageBoxes().Error(Error, this);
        });
}

void TfrmCustomer::ShowLoginLog()
{
    const QModelIndex Current = FGrid->currentIndex();
    if (!Current.isValid()) {
        MessageBoxes().Information(NoSelection, this);
        return;
    }
    TfrmLoginLog Log(
        FSession, FModel->RecordAt(Current.row()).value(QStringLiteral("OperID")).toString(), this);
    Log.exec();
}

void TfrmCustomer::ShowChart()
{
    // The chart uses the owner and date range currently entered in the search bar.
    TfrmLoginChart Chart(FSession, FSearch->Owner(), FSearch->Start(), FSearch->End(), this);
    Chart.exec();
}

void TfrmCustomer::ShowReport()
{
    // The report uses the owner and department currently chosen in the search bar.
    TfrmTraceReport Report(FSession, FSearch->Owner(), FSearch->Dept(), this);
    Report.exec();
}
