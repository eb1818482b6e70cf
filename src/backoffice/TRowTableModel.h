#pragma once

#include "backoffice/TSortedTableModel.h"

#include <QDateTime>
#include <functional>

// A column of a grid of typed rows.
template <class TRow> struct TRowColumn
{
    // Format gives the text shown for the value; the value itself is shown without it.
    TRowColumn(QString Field, QString Caption, std::function<QVariant(const TRow&)> Value,
               std::function<QString(const QVariant&)> Format = nullptr)
        : Field(std::move(Field)), Caption(std::move(Caption)), Value(std::move(Value)),
          Format(std::move(Format))
    {}

    QString Field; // the sort's name for the column
    QString Caption;
    std::function<QVariant(const TRow&)> Value;
    std::function<QString(const QVariant&)> Format;
};

// A grid of one kind of typed row, described by a table of columns: what each shows and sorts
// by is read from the row itself, never looked up by a column name.
template <class TRow> class TRowTableModel : public TSortedTableModel
{
public:
    using TColumn = TRowColumn<TRow>;
    using TKey = std::function<QString(const TRow&)>;
    using TRowColour = std::function<std::optional<QColor>(const TRow&)>;

    TRowTableModel(QList<TColumn> Columns, TKey Key, QObject* Parent = nullptr)
        : TSortedTableModel(Headers(Columns), Parent), FColumns(std::move(Columns)),
          FKey(std::move(Key))
    {}

    // Replaces the rows, keeping the current sort.
    void SetRows(QList<TRow> Rows)
    {
        beginResetModel();
        FRows = std::move(Rows);
        Sort();
        endResetModel();
    }
    void SetRowColour(TRowColour Colour) { FColour = std::move(Colour); }
    // Null out of range.
    const TRow* RowAt(int Index) const
    {
        return Index >= 0 && Index < FRows.size() ? &FRows[Index] : nullptr;
    }
    QString KeyAt(int Index) const override
    {
        const TRow* R = RowAt(Index);
        return R ? FKey(*R) : QString();
    }

    int rowCount(const QModelIndex& Parent = {}) const override
    {
        return Parent.isValid() ? 0 : int(FRows.size());
    }

protected:
    QVariant Value(int Row, int Column) const override
    {
        return FColumns[Column].Value(FRows[Row]);
    }
    QString Text(int Row, int Column) const override
    {
        const QVariant V = Value(Row, Column);
        if (FColumns[Column].Format)
            return FColumns[Column].Format(V);
        return V.isNull() ? QString() : V.toString();
    }
    std::optional<QColor> Colour(int Row) const override
    {
        return FColour ? FColour(FRows[Row]) : std::nullopt;
    }
    void Reorder(const QList<int>& Order) override
    {
        QList<TRow> Sorted;
        Sorted.reserve(Order.size());
        for (int I : Order)
            Sorted << std::move(FRows[I]);
        FRows = std::move(Sorted);
    }

private:
    static QList<THeader> Headers(const QList<TColumn>& Columns)
    {
        QList<THeader> H;
        for (const TColumn& C : Columns)
            H << THeader{C.Field, C.Caption};
        return H;
    }

    QList<TColumn> FColumns;
    TKey FKey;
    QList<TRow> FRows;
    TRowColour FColour;
};

// A nullable value as a cell: a null shows empty and sorts first.
template <class T> QVariant NullableCell(const std::optional<T>& Value)
{
    return Value ? QVariant::fromValue(*Value) : QVariant();
}
inline QVariant NullableCell(const QDateTime& Value)
{
    return Value.isValid() ? QVariant(Value) : QVariant();
}
