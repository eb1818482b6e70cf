#pragma once

#include "backoffice/TGridSortState.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

// A small grid's rows, read whole: departments, accounts, text-message records. Column titles
// sort the rows in memory the way every back-office grid does (ascending, descending, ...,
// one arrow on the sorted title).
class TRecordTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct TColumn
    {
        QString Field;
        QString Caption;
        // The text shown for a stored value; the value itself when not given.
        std::function<QString(const QVariant&)> Format = {};
    };
    using TRowColour = std::function<std::optional<QColor>(const QVariantMap&)>;

    explicit TRecordTableModel(QList<TColumn> Columns, QObject* Parent = nullptr);

    // Replaces the rows, keeping the current sort.
    void SetRows(QList<QVariantMap> Rows);
    void SetRowColour(TRowColour Colour) { FColour = std::move(Colour); }
    const QVariantMap& Row(int Index) const;
    // The first row whose Field holds Value, or -1.
    int RowOf(const QString& Field, const QVariant& Value) const;
    // What a click on the column's title does.
    void SortByTitle(int Column);
    const QList<TColumn>& Columns() const { return FColumns; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

private:
    void Sort();

    QList<TColumn> FColumns;
    QList<QVariantMap> FRows;
    TGridSortState FSort;
    TRowColour FColour;
};

// The flags of a grid show as True or False.
QString BoolText(const QVariant& Value);
// "yyyy-MM-dd hh:mm:ss", or empty.
QString DateTimeCell(const QVariant& Value);
