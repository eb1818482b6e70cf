#pragma once

#include "backoffice/TLoginLogStore.h"

#include <QDialog>

class QChart;
class TBackOfficeSession;
class TLoginChartView;

// "客户上线统计图": customers on line per day over the customer window's days and owner.
class TfrmLoginChart : public QDialog
{
    Q_OBJECT

public:
    TfrmLoginChart(TBackOfficeSession& Session, const QString& Owner, const QDate& Start,
                   const QDate& End, QWidget* Parent = nullptr);

    const QList<TDayCount>& Days() const { return FDays; }
    QChart* Chart() const { return FChart; }
    TLoginChartView* View() const { return FView; }
    bool IsBusy() const { return FBusy; }

Q_SIGNALS:
    void Loaded();

private:
    // The counts are read on the worker; the chart is drawn once they are here.
    void Plot(const QList<TDayCount>& Days);

    QList<TDayCount> FDays;
    QChart* FChart = nullptr;
    TLoginChartView* FView = nullptr;
    bool FBusy = true;
};
