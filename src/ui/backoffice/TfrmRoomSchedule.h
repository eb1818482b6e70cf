#pragma once

#include <QDialog>

class QSqlDatabase;
class QTableView;
class TMessageBoxService;
class TRoomScheduleModel;

// "排课程序": the rooms' schedule edited in a grid; a row is written when the user leaves it.
class TfrmRoomSchedule : public QDialog
{
    Q_OBJECT

public:
    TfrmRoomSchedule(QSqlDatabase Db, TMessageBoxService& Boxes, QWidget* Parent = nullptr);

    TRoomScheduleModel* Model() const { return FModel; }
    QTableView* Grid() const { return FGrid; }

    void done(int Result) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Submit(int Row);
    void AddRow();
    void DeleteCurrentRow();

    TMessageBoxService& FBoxes;
    TRoomScheduleModel* FModel = nullptr;
    QTableView* FGrid = nullptr;
};
