#pragma once

#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>

class QListWidget;
class TBackOfficeSession;

// "已订阅短信指令的客户": the accounts that take the logged-in expert's instructions as text
// messages, counted in the caption.
class TfrmSubscribers : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSubscribers(TBackOfficeSession& Session, QWidget* Parent = nullptr);

    QListWidget* List() const { return FList; }
    bool IsBusy() const { return FJobs.IsBusy(); }

private:
    QListWidget* FList = nullptr;
    TWindowJobs FJobs;
};
