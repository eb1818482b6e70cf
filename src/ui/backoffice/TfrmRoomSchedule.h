#pragma once

#include "ui/backoffice/TWindowJobs.h"

#include <QDialog>
#include <optional>

class QTableView;
class TBackOfficeSession;
class TRoomScheduleModel;

// "排课程序": the rooms' schedule edited in a grid; a row is written when the user leaves it.
class TfrmRoomSchedule : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRoomSchedule(TBackOfficeSession& Session, QWidget* Parent = nullptr);

    TRoomScheduleModel* Model() const { return FModel; }
    QTableView* Grid() const { return FGrid; }
    bool IsBusy() const { return FJobs.IsBusy(); }

    // Waits for the rows still being written; a row the database refused keeps the window
    // open, unless the user gives its changes up.
    void done(int Result) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Load();
    void Submit(int Row);
    // One row at a time, in the order they were left.
    void WriteNext();
    void AddRow();
    void DeleteCurrentRow();

    TRoomScheduleModel* FModel = nullptr;
    QTableView* FGrid = nullptr;
    TWindowJobs FJobs;
    std::optional<int> FClosingWith;
};
