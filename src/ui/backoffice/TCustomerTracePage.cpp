/*
 * Shows one customer's follow-ups in a read-only two-column grid and lets the user add, edit and
 * delete them. Reads and deletes run through FJobs on a database handle given to the job, and
 * their results come back to callbacks that either fill the grid or report the error. A saved add
 * or edit, or a delete that succeeded, sets FChanged and reloads the whole list instead of
 * patching single rows.
 */
#include "ui/backoffice/TCustomerTracePage.h"

#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TfrmCustTraceEdit.h"
#include "ui/common/TMessageBoxService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TCustomerTracePage::TCustomerTracePage(TBackOfficeSession& Session, int CustNo,
                                       const QString& Header, QWidget* Parent)
    : QWidget(Parent), FSession(Session), FCustNo(CustNo)
{
    FHeader = new QLabel(Header, this);
    FHeader->setObjectName(QStringLiteral("header"));
    // Plain text, so a name containing markup is shown as typed rather than rendered.
    FHeader->setTextFormat(Qt::PlainText);
    auto* Add = new QPushButton(QStringLiteral("新增"), this);
    connect(Add, &QPushButton::clicked, this, &TCustomerTracePage::AddTrace);
    FCount = new QLabel(this);
    auto* Top = new QHBoxLayout;
    Top->addWidget(FHeader, 1);
    Top->addWidget(Add);
    Top->addWidget(new QLabel(QStringLiteral("跟进次数"), this));
    Top->addWidget(FCount);
    FGrid = new QTableWidget(0, 2, this);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("跟进日期"), QStringLiteral("跟进内容")});
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setWordWrap(true);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setColumnWidth(0, 150);
    auto* Menu = new QMenu(this);
    FEdit = Menu->addAction(QStringLiteral("修改"));
    FDelete = Menu->addAction(QStringLiteral("删除"));
    connect(FEdit, &QAction::triggered, this, &TCustomerTracePage::EditCurrent);
    connect(FDelete, &QAction::triggered, this, &TCustomerTracePage::DeleteCurrent);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // customContextMenuRequested reports the point in viewport coordinates, so it is mapped from
    // the viewport, not the table, before the popup.
    connect(FGrid, &QTableWidget::customContextMenuRequested, this,
            [this, Menu](const QPoint& At) { Menu->popup(FGrid->viewport()->mapToGlobal(At)); });
    // FEdit is disabled while the list is empty, so this check keeps a double click on an empty
    // grid from opening an edit.
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (FEdit->isEnabled())
            EditCurrent();
    });
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Top);
    Layout->addWidget(FGrid);
    // The first load starts here, and the grid stays empty until its callback runs.
    Reload();
}

void TCustomerTracePage::SetHeader(const QString& Header)
{
    FHeader->setText(Header);
}

void TCustomerTracePage::Reload()
{
    using TLoaded = std::pair<QList<TCustTrace>, QString>;
    FJobs.Load(
        [CustNo = FCustNo, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TLoaded R;
            R.first = TCustomerStore(Db, Engine).Traces(CustNo, &R.second);
            return R;
        },
        [this](const TLoaded& R) {
            // A non-empty error wins, and the grid keeps the rows it already had.
            if (!R.second.isEmpty())
                MessageBoxes().Error(R.second, this);
            else
                Show(R.first);
        });
}

void TCustomerTracePage::Show(const QList<TCustTrace>& Traces)
{
    FTraces = Traces;
    // Setting the row count first drops surplus rows when the list shrinks; every remaining cell
    // is then replaced.
    FGrid->setRowCount(int(FTraces.size()));
    for (int R = 0; R < FTraces.size(); ++R) {
        FGrid->setItem(
            R, 0,
            new QTableWidgetItem(FTraces[R].Date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        FGrid->setItem(R, 1, new QTableWidgetItem(FTraces[R].Content));
    }
    // Word wrap is on, so rows are resized afterwards to show long contents in full.
    FGrid->resizeRowsToContents();
    FCount->setText(QString::number(FTraces.size()));
    FEdit->setEnabled(!FTraces.isEmpty());
    FDelete->setEnabled(!FTraces.isEmpty());
}

void TCustomerTracePage::Open(const TCustTrace& Trace)
{
    TfrmCustTraceEdit Dialog(FSession, Trace, this);
    // Only an accepted dialog counts as a change; cancelling leaves the list and FChanged as they
    // were.
    if (Dialog.exec() == QDialog::Accepted) {
        FChanged = true;
        Reload();
    }
}

void TCustomerTracePage::AddTrace()
{
    TCustTrace Trace;
    Trace.CustNo = FCustNo;
    Trace.Date = QDateTime(QDate::currentDate(), QTime::currentTime());
    Open(Trace);
}

void TCustomerTracePage::EditCurrent()
{
    const int Row = FGrid->currentRow();
    if (Row >= 0 && Row < FTraces.size())
        Open(FTraces[Row]);
}

void TCustomerTracePage::DeleteCurrent()
{
    const int Row = FGrid->currentRow();
    // IsWriting stops a second delete from being queued while one is still pending.
    if (Row < 0 || Row >= FTraces.size() || FJobs.IsWriting())
        return;
    if (!MessageBoxes().AskYesNo(MsgCaption::Delete, QStringLiteral("您正在删除一条记录!"), this))
        return;
    FJobs.Write(
        [No = FTraces[Row].No, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            QString Error;
            TCustomerStore(Db, Engine).DeleteTrace(No, &Error);
            return Error;
        },
        [this](bool Ok) {
            // A delete that failed changed nothing, and the table may still be held.
            if (!Ok)
                return;
            FChanged = true;
            Reload();
        });
}
