#include "ui/backoffice/TfrmLoginChart.h"

#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TLoginChartView.h"
#include "ui/common/TMessageBoxService.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

TfrmLoginChart::TfrmLoginChart(TBackOfficeSession& Session, const QString& Owner,
                               const QDate& Start, const QDate& End, QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("客户上线统计图"));
    TLoginLogStore Store(Session.Database().Database(), Session.Database().Engine());
    QString Error;
    FDays = Store.CustomersPerDay(Session.Viewer(), Owner, Start, End, &Error);
    if (!Error.isEmpty())
        MessageBoxes().Error(Error, this);

    FChart = new QChart;
    FChart->setTitle(QStringLiteral("客户上线情况统计图表"));
    FChart->legend()->hide();
    auto* Line = new QLineSeries;
    auto* Points = new QScatterSeries;
    Points->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    Points->setMarkerSize(7);
    int Highest = 0;
    for (const TDayCount& D : FDays) {
        const qreal X = qreal(D.Day.startOfDay().toMSecsSinceEpoch());
        Line->append(X, D.Count);
        Points->append(X, D.Count);
        Highest = qMax(Highest, D.Count);
    }
    Line->setPointLabelsVisible(true);
    Line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    Points->setColor(Line->color());
    FChart->addSeries(Line);
    FChart->addSeries(Points);

    auto* X = new QDateTimeAxis;
    X->setTitleText(QStringLiteral("日期"));
    X->setFormat(QStringLiteral("MM-dd"));
    X->setRange(Start.startOfDay(), End.startOfDay());
    X->setTickCount(qBound(2, int(Start.daysTo(End)) + 1, 12));
    auto* Y = new QValueAxis;
    Y->setTitleText(QStringLiteral("数量"));
    // Counts are whole numbers: ticks on whole numbers only, about ten at most.
    const int Top = Highest + 1;
    Y->setRange(0, Top);
    Y->setTickType(QValueAxis::TicksDynamic);
    Y->setTickAnchor(0);
    Y->setTickInterval(qMax(1, (Top + 9) / 10));
    Y->setLabelFormat(QStringLiteral("%d"));
    FChart->addAxis(X, Qt::AlignBottom);
    FChart->addAxis(Y, Qt::AlignLeft);
    for (QAbstractSeries* S : FChart->series()) {
        S->attachAxis(X);
        S->attachAxis(Y);
    }

    FView = new TLoginChartView(FChart, this);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FView);
    resize(900, 560);
}
