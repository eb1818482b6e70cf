#pragma once

#include <QChartView>

class QGraphicsSimpleTextItem;

// A chart view that writes the values under the pointer beside the axes while the mouse
// moves: the vertical value at the pointer's height, the date as a day number at its
// horizontal position.
class TLoginChartView : public QChartView
{
    Q_OBJECT

public:
    explicit TLoginChartView(QChart* Chart, QWidget* Parent = nullptr);

    // The two texts for a point of the plot, as written on the chart.
    std::pair<QString, QString> Readout(const QPointF& ScenePoint) const;
    // Day number of a chart x value (milliseconds since the epoch): days since 1899-12-30,
    // the way dates were counted where the figures are compared.
    static double DayNumber(qreal Msecs);

protected:
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    QGraphicsSimpleTextItem* FValueText = nullptr;
    QGraphicsSimpleTextItem* FDayText = nullptr;
};
