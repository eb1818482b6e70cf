/*
 * Shows the follow-up report for the given owner and department. The report loads on the worker
 * through TCustomerStore, using a copy of the viewer. Show keeps the rows in FRows and fills the
 * six-column read-only grid, so grid row R shows FRows[R]. Double-clicking a row opens the full
 * date and content of FRows[R] in a small modal viewer.
 */
#include "ui/backoffice/TfrmTraceReport.h"

#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The grid and the content viewer both format dates with this one format.
const QString ReportDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

TfrmTraceReport::TfrmTraceReport(TBackOfficeSession& Session, const QString& Owner,
                                 const QString& Dept, QWidget* Parent)
    : QDialog(Parent), FJobs(Session, this)
{
    setWindowTitle(QStringLiteral("跟进报告"));
    FGrid = new QTableWidget(0, 6, this);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("跟进人"), QStringLiteral("客户"),
                                      QStringLiteral("市场分类"), QStringLiteral("手机号"),
                                      QStringLiteral("跟进日期"), QStringLiteral("跟进内容")});
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // The column is ignored, so a double-click anywhere on a row opens its content.
    connect(FGrid, &QTableWidget::cellDoubleClicked, this,
            [this](int Row, int) { ShowContent(Row); });
    // This placeholder stays until the load's handler replaces it with the row count.
    FCount = new QLabel(QStringLiteral("正在查询…"), this);
    auto* Bar = new QHBoxLayout;
    Bar->addWidget(new QLabel(QStringLiteral("跟进次数合计"), this));
    Bar->addWidget(FCount);
    Bar->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FGrid);
    Layout->addLayout(Bar);
    resize(900, 520);

    using TLoaded = std::pair<QList<TTraceReportRow>, QString>;
    FJobs.Load(
        [Viewer = Session.Viewer(), Owner, Dept,
         Engine = Session.Database().Engine()](QSqlDatabase Db) {
            TLoaded R;
            R.first = TCustomerStore(Db, Engine).TraceReport(Viewer, Owner, Dept, &R.second);
            return R;
        },
        [this](const TLoaded& R) {
            // Show runs before the error check, so even a failed load replaces the placeholder
            // with a count, possibly 0.
            Show(R.first);
            if (!R.second.isEmpty())
                MessageBoxes().Error(R.second, this);
        });
}

void TfrmTraceReport::Show(const QList<TTraceReportRow>& Rows)
{
    // A copy is kept because ShowContent reads rows by grid row number after the load is over.
    FRows = Rows;
    FGrid->setRowCount(int(FRows.size()));
    for (int R = 0; R < FRows.size(); ++R) {
        const TTraceReportRow& T = FRows[R];
        // The cell order must match the six header labels set in the constructor.
        const QStringList Cells = {
            T.OperName, T.CustName, T.MarketType, T.Mobile1, T.Date.toString(ReportDateFormat),
            T.Content};
        for (int C = 0; C < Cells.size(); ++C)
            FGrid->setItem(R, C, new QTableWidgetItem(Cells[C]));
    }
    FCount->setText(QString::number(FRows.size()));
}

QString TfrmTraceReport::CountText() const
{
    return FCount->text();
}

void TfrmTraceReport::ShowContent(int Row)
{
    // Guards against row numbers outside FRows.
    if (Row < 0 || Row >= FRows.size())
        return;
    // A local modal dialog. Its widgets are parented to it and go away when it does, at the end of
    // this method.
    QDialog View(this);
    View.setWindowTitle(QStringLiteral("跟进内容"));
    auto* Date = new QLineEdit(FRows[Row].Date.toString(ReportDateFormat), &View);
    Date->setReadOnly(true);
    auto* Content = new QPlainTextEdit(FRows[Row].Content, &View);
    Content->setReadOnly(true);
    auto* Close = new QPushButton(QStringLiteral("关闭"), &View);
    connect(Close, &QPushButton::clicked, &View, &QDialog::accept);
    auto* Layout = new QVBoxLayout(&View);
    Layout->addWidget(new QLabel(QStringLiteral("跟进日期"), &View));
    Layout->addWidget(Date);
    Layout->addWidget(new QLabel(QStringLiteral("跟进内容"), &View));
    Layout->addWidget(Content);
    Layout->addWidget(Close);
    View.exec();
}
