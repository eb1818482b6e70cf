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

const QString Format = QStringLiteral("yyyy-MM-dd hh:mm:ss");

} // namespace

TfrmTraceReport::TfrmTraceReport(TBackOfficeSession& Session, const QString& Owner,
                                 const QString& Dept, QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("跟进报告"));
    TCustomerStore Store(Session.Database().Database(), Session.Database().Engine());
    QString Error;
    FRows = Store.TraceReport(Session.Viewer(), Owner, Dept, &Error);
    if (!Error.isEmpty())
        MessageBoxes().Error(Error, this);
    FGrid = new QTableWidget(int(FRows.size()), 6, this);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("跟进人"), QStringLiteral("客户"),
                                      QStringLiteral("市场分类"), QStringLiteral("手机号"),
                                      QStringLiteral("跟进日期"), QStringLiteral("跟进内容")});
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setStretchLastSection(true);
    for (int R = 0; R < FRows.size(); ++R) {
        const TTraceReportRow& T = FRows[R];
        const QStringList Cells = {
            T.OperName, T.CustName, T.MarketType, T.Mobile1, T.Date.toString(Format), T.Content};
        for (int C = 0; C < Cells.size(); ++C)
            FGrid->setItem(R, C, new QTableWidgetItem(Cells[C]));
    }
    connect(FGrid, &QTableWidget::cellDoubleClicked, this,
            [this](int Row, int) { ShowContent(Row); });
    FCount = new QLabel(QString::number(FRows.size()), this);
    auto* Bar = new QHBoxLayout;
    Bar->addWidget(new QLabel(QStringLiteral("跟进次数合计"), this));
    Bar->addWidget(FCount);
    Bar->addStretch();
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FGrid);
    Layout->addLayout(Bar);
    resize(900, 520);
}

QString TfrmTraceReport::CountText() const
{
    return FCount->text();
}

void TfrmTraceReport::ShowContent(int Row)
{
    if (Row < 0 || Row >= FRows.size())
        return;
    QDialog View(this);
    View.setWindowTitle(QStringLiteral("跟进内容"));
    auto* Date = new QLineEdit(FRows[Row].Date.toString(Format), &View);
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
