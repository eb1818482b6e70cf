#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QTableView;
class TSortedTableModel;
class TWindowJobs;

// How a list page shows its rows and count.
struct TListPageOptions
{
    QString CountText; // "%1" is the number of rows
    bool MultiSelect = false;
    // When the row to keep is gone after a load, the first row becomes current.
    bool SelectFirst = true;
    bool CountAtLeft = false;
};

// The grid and row count of a back-office list window, loaded through the window's jobs: a
// load overtaken by a newer one is dropped, the count reads "正在查询…" meanwhile, the row
// that was current (by key) is current again afterwards, and a list that could not be read
// leaves the rows shown and reports why on the window.
class TListPageBase : public QWidget
{
    Q_OBJECT

public:
    QTableView* Grid() const { return FGrid; }
    TSortedTableModel* BaseModel() const { return FModel; }
    // The line under the grid; windows may add their own status at its start.
    QHBoxLayout* StatusLine() const { return FStatus; }
    // "正在查询…" while a load is on its way, else the count.
    QString CountText() const;
    // The current row's key, or empty.
    QString CurrentKey() const;
    // Makes the row with this key current, when it is listed; returns whether it is.
    bool SelectKey(const QString& Key);

Q_SIGNALS:
    // After a load replaced the rows and chose the current row again.
    void Loaded();

protected:
    TListPageBase(TWindowJobs& Jobs, TSortedTableModel* Model, TListPageOptions Options,
                  QWidget* Parent);

    TWindowJobs& Jobs() const { return FJobs; }
    // Returns the key to select once the rows are in: Select, or else the current row's.
    QString BeginLoad(const QString& Select);
    // After the rows were replaced, or not when Error is set.
    void EndLoad(const QString& Error, const QString& Keep);

private:
    QString Count() const;

    TWindowJobs& FJobs;
    TSortedTableModel* FModel;
    TListPageOptions FOptions;
    QTableView* FGrid = nullptr;
    QLabel* FCount = nullptr;
    QHBoxLayout* FStatus = nullptr;
};
