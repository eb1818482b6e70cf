/*
 * A chart view that follows the mouse over the plot area with two labels: the value under the
 * cursor at the plot's left edge and its day number along the bottom. Both labels are items of the
 * chart and are hidden whenever the cursor leaves the plot.
 */
#include "ui/backoffice/TLoginChartView.h"

#include <QChart>
#include <QDateTime>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>

TLoginChartView::TLoginChartView(QChart* Chart, QWidget* Parent) : QChartView(Chart, Parent)
{
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
    FValueText = new QGraphicsSimpleTextItem(Chart);
    FDayText = new QGraphicsSimpleTextItem(Chart);
    FValueText->setZValue(10);
    FDayText->setZValue(10);
}

double TLoginChartView::DayNumber(qreal Msecs)
{
    // Days are counted from this origin, so midnight on 1900-01-01 gives 2.00.
    const QDateTime Origin(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const QDateTime At = QDateTime::fromMSecsSinceEpoch(qint64(Msecs));
    // The local date and time are reused as UTC, so the count follows wall-clock time with no zone
    // offset; local noon adds .50.
    const QDateTime Local(At.date(), At.time(), Qt::UTC);
    return double(Origin.msecsTo(Local)) / 86400000.0;
}

std::pair<QString, QString> TLoginChartView::Readout(const QPointF& ScenePoint) const
{
    const QList<QAbstractSeries*> Series = chart()->series();
    if (Series.isEmpty())
        return {};
    // The point is read against the axes of the first series only.
    const QPointF Value = chart()->mapToValue(chart()->mapFromScene(ScenePoint), Series.first());
    // Width 7 with two decimals: 45000.5 becomes "45000.50".
    return {QString::asprintf("%7.2f", Value.y()),
            QString::asprintf("%7.2f", DayNumber(Value.x()))};
}

void TLoginChartView::mouseMoveEvent(QMouseEvent* Event)
{
    // The base handler runs first so the default mouse handling is kept.
    QChartView::mouseMoveEvent(Event);
    const QPointF Scene = mapToScene(Event->position().toPoint());
    const QRectF Plot = chart()->plotArea();
    const QPointF InChart = chart()->mapFromScene(Scene);
    if (!Plot.contains(InChart)) {
        FValueText->hide();
        FDayText->hide();
        return;
    }
    const auto [ValueText, DayText] = Readout(Scene);
    FValueText->setText(ValueText);
    FDayText->setText(DayText);
    // The value label sits at the plot's left edge just above the cursor height, and the day label
    // sits just right of the cursor above the plot's bottom edge.
    FValueText->setPos(Plot.left() + 2, InChart.y() - FValueText->boundingRect().height());
    FDayText->setPos(InChart.x() + 2, Plot.bottom() - FDayText->boundingRect().height() - 2);
    FValueText->show();
    FDayText->show();
}
