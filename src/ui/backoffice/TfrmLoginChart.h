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

private:
    QList<TDayCount> FDays;
    QChart* FChart = nullptr;
    TLoginChartView* FView = nullptr;
};
