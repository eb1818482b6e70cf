#pragma once

#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QTableView;
class TBackOfficeSession;
class TRecordTableModel;

// "短信充值记录": what the accounts of the viewer's department were allocated, newest first.
class TfrmSmsLog : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSmsLog(TBackOfficeSession& Session, QWidget* Parent = nullptr);

    TRecordTableModel* Model() const { return FModel; }
    bool IsBusy() const { return FJobs.IsBusy(); }

private:
    TRecordTableModel* FModel = nullptr;
    TWindowJobs FJobs;
};
