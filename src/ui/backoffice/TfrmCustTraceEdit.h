#pragma once

#include "backoffice/TCustomerStore.h"
#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class TBackOfficeSession;

// "跟进资料": one follow-up's date and content.
class TfrmCustTraceEdit : public QDialog
{
    Q_OBJECT

public:
    TfrmCustTraceEdit(TBackOfficeSession& Session, TCustTrace Trace, QWidget* Parent = nullptr);

    QLineEdit* DateEdit() const { return FDate; }
    QPlainTextEdit* ContentEdit() const { return FContent; }
    // "确认": checks, then saves on the worker and accepts the dialog once saved.
    void Confirm();
    bool IsBusy() const { return FJobs.IsBusy(); }
    // Refused while the follow-up is being saved.
    void done(int Result) override;

private:
    TBackOfficeSession& FSession;
    TCustTrace FTrace;
    QLineEdit* FDate = nullptr;
    QPlainTextEdit* FContent = nullptr;
    TWindowJobs FJobs{FSession, this};
};
