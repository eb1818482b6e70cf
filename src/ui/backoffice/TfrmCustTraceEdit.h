#pragma once

#include "backoffice/TCustomerStore.h"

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
    void Confirm();

private:
    TBackOfficeSession& FSession;
    TCustTrace FTrace;
    QLineEdit* FDate = nullptr;
    QPlainTextEdit* FContent = nullptr;
};
