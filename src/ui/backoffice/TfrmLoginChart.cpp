/*
 * Plots the number of customers online per day for one owner between two dates. The constructor
 * builds the chart and both axes, then counts the days on the session's worker. Plot adds the
 * series and fits the value axis once the counts arrive. Loaded is emitted after plotting and
 * before any error box.
 */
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
    FChart = new QChart;
    FChart->setTitle(QStringLiteral("客户上线情况统计图表"));
    FChart->legend()->hide();
    auto* X = new QDateTimeAxis;
    X->setTitleText(QStringLiteral("日期"));
    X->setFormat(QStringLiteral("MM-dd"));
    X->setRange(Start.startOfDay(), End.startOfDay());
    // There is one tick per day, kept between 2 and 12: a single day gives 2 ticks, and dates 29
    // days apart give 30, cut to 12.
    X->setTickCount(qBound(2, int(Start.daysTo(End)) + 1, 12));
    auto* Y = new QValueAxis;
    Y->setTitleText(QStringLiteral("数量"));
    Y->setTickType(QValueAxis::TicksDynamic);
    Y->setTickAnchor(0);
    Y->setLabelFormat(QStringLiteral("%d"));
    FChart->addAxis(X, Qt::AlignBottom);
    FChart->addAxis(Y, Qt::AlignLeft);
    FView = new TLoginChartView(FChart, this);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FView);
    resize(900, 560);

    setCursor(Qt::BusyCursor);
    struct TResult
    {
        QList<TDayCount> Days;
        QString Error;
    };
    Session.Worker().Run(
        this,
        [Viewer = Session.Viewer(), Owner, Start, End,
         Engine = Session.Database().Engine()](QSqlDatabase Db) {
            TResult R;
            R.Days =
                TLoginLogStore(Db, Engine).CustomersPerDay(Viewer, Owner, Start, End, &R.Error);
            return R;
        },
        [this](const TResult& R) {
            // This runs on success and failure alike, so whatever days came back are plotted
            // before the error is shown.
            FBusy = false;
            unsetCursor();
            Plot(R.Days);
            Q_EMIT Loaded();
            if (!R.Error.isEmpty())
                MessageBoxes().Error(R.Error, this);
        });
}

void TfrmLoginChart::Plot(const QList<TDayCount>& Days)
{
    FDays = Days;
    auto* Line = new QLineSeries;
    auto* Points = new QScatterSeries;
    Points->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    Points->setMarkerSize(7);
    int Highest = 0;
    for (const TDayCount& D : FDays) {
        // The date-time axis takes x as milliseconds since the epoch, with each day placed at its
        // local midnight.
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
    // Counts are whole numbers: ticks on whole numbers only, about ten at most.
    const int Top = Highest + 1;
    auto* Y = qobject_cast<QValueAxis*>(FChart->axes(Qt::Vertical).value(0));
    Y->setRange(0, Top);
    Y->setTickInterval(qMax(1, (Top + 9) / 10));
    // Series added after the axes are bound to them here, each series to both axes.
    for (QAbstractSeries* S : FChart->series())
        for (QAbstractAxis* A : FChart->axes())
            S->attachAxis(A);
}
