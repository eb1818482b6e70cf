#pragma once

#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>
#include <QList>

class QComboBox;
class TBackOfficeSession;

// "更换客户所属人员": the selected customers' names and the new owner.
class TfrmChangeOwner : public QDialog
{
    Q_OBJECT

public:
    TfrmChangeOwner(TBackOfficeSession& Session, QList<int> Nos, const QStringList& Names,
                    QWidget* Parent = nullptr);

    QComboBox* OwnerBox() const { return FOwner; }
    void Confirm();
    // While the owners are read.
    bool IsBusy() const { return FJobs.IsBusy(); }

private:
    TBackOfficeSession& FSession;
    QList<int> FNos;
    QComboBox* FOwner = nullptr;
    TWindowJobs FJobs{FSession, this};
};
