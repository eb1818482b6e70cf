/*
 * Declares the follow-up report dialog. It holds the loaded rows in FRows, the grid that shows
 * them, the total-count label, and the worker jobs that do the loading.
 */
#pragma once

#include "backoffice/TCustomerStore.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QLabel;
class QTableWidget;
class TBackOfficeSession;

// "跟进报告": follow-ups across the customers the viewer may see.
class TfrmTraceReport : public QDialog
{
    Q_OBJECT

public:
    TfrmTraceReport(TBackOfficeSession& Session, const QString& Owner, const QString& Dept,
                    QWidget* Parent = nullptr);

    QTableWidget* Grid() const { return FGrid; }
    QString CountText() const;
    bool IsBusy() const { return FJobs.IsBusy(); }

private:
    void Show(const QList<TTraceReportRow>& Rows);
    void ShowContent(int Row);

    // One entry per grid row, in grid order, for the content viewer.
    QList<TTraceReportRow> FRows;
    QTableWidget* FGrid = nullptr;
    QLabel* FCount = nullptr;
    TWindowJobs FJobs;
};
