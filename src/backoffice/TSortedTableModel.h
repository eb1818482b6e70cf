#pragma once

#include "backoffice/TGridSortState.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <optional>

// A small grid's rows, read whole, whose column titles sort them in memory the way every
// back-office grid does (ascending, descending, ..., one arrow on the sorted title). Rows are
// known by a key, so a list can find the same row again after it was read anew.
class TSortedTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a click on the column's title does.
    void SortByTitle(int Column);
    // The first row with this key, or -1.
    int RowOfKey(const QString& Key) const;
    // Empty out of range.
    virtual QString KeyAt(int Row) const = 0;

    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

protected:
    struct THeader
    {
        QString Field;
        QString Caption;
    };
    TSortedTableModel(QList<THeader> Headers, QObject* Parent);

    // The stored value a column sorts by, and the text it shows.
    virtual QVariant Value(int Row, int Column) const = 0;
    virtual QString Text(int Row, int Column) const = 0;
    virtual std::optional<QColor> Colour(int Row) const = 0;
    // Puts the rows in this order of their current indexes.
    virtual void Reorder(const QList<int>& Order) = 0;
    // Orders the rows by the sorted column, if any; inside a reset.
    void Sort();

private:
    QList<THeader> FHeaders;
    TGridSortState FSort;
};

// The flags of a grid show as True or False.
QString BoolText(const QVariant& Value);
// "yyyy-MM-dd hh:mm:ss", or empty.
QString DateTimeCell(const QVariant& Value);
