/*
 * Sorts a grid's rows in memory by the column whose title was clicked, and serves each cell's text
 * and each row's background colour to views. Subclasses supply cell values, texts and colours, and
 * apply a new row order. SortByTitle advances the sort state; Sort then computes a permutation of
 * row indexes and hands it to Reorder, all inside a model reset.
 */
#include "backoffice/TSortedTableModel.h"

#include "backoffice/SqlValues.h"

#include <algorithm>
#include <numeric>

TSortedTableModel::TSortedTableModel(QList<THeader> Headers, QObject* Parent)
    : QAbstractTableModel(Parent), FHeaders(std::move(Headers))
{}

void TSortedTableModel::SortByTitle(int Column)
{
    // Clicks outside the known columns are ignored.
    if (Column < 0 || Column >= FHeaders.size())
        return;
    beginResetModel();
    FSort.Click(FHeaders[Column].Field);
    Sort();
    endResetModel();
    // Every title may change, since the sorted one shows the arrow, so all sections are announced.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(FHeaders.size()) - 1);
}

int TSortedTableModel::RowOfKey(const QString& Key) const
{
    for (int R = 0; R < rowCount(); ++R)
        if (KeyAt(R) == Key)
            return R;
    return -1;
}

void TSortedTableModel::Sort()
{
    // With no sort field, or a field that no header carries, the rows keep their current order.
    if (FSort.Field().isEmpty())
        return;
    int Column = 0;
    while (Column < FHeaders.size() && FHeaders[Column].Field != FSort.Field())
        ++Column;
    if (Column == FHeaders.size())
        return;
    const bool Ascending = FSort.Ascending();
    QList<int> Order(rowCount());
    std::iota(Order.begin(), Order.end(), 0);
    // A stable sort keeps rows with equal values in their previous order. Example: values null, 3,
    // 1 sort ascending as null, 1, 3 and descending as 3, 1, null.
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
        const QVariant L = Value(A, Column);
        const QVariant R = Value(B, Column);
        // Empty values first when ascending, as the databases order nulls.
        if (L.isNull() != R.isNull())
            return Ascending ? L.isNull() : R.isNull();
        // Values that QVariant cannot compare come out unordered and count as equal, so they keep
        // their order.
        const QPartialOrdering Order = QVariant::compare(L, R);
        return Ascending ? Order == QPartialOrdering::Less : Order == QPartialOrdering::Greater;
    });
    Reorder(Order);
}

int TSortedTableModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FHeaders.size());
}

QVariant TSortedTableModel::data(const QModelIndex& Index, int Role) const
{
    // Indexes outside the rows or columns get no data.
    if (!Index.isValid() || Index.row() >= rowCount() || Index.column() >= FHeaders.size())
        return {};
    if (Role == Qt::BackgroundRole) {
        const auto C = Colour(Index.row());
        return C ? QVariant(*C) : QVariant();
    }
    if (Role != Qt::DisplayRole)
        return {};
    return Text(Index.row(), Index.column());
}

QVariant TSortedTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
        Section >= FHeaders.size())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    return FSort.Title(FHeaders[Section].Field, FHeaders[Section].Caption);
}

QString BoolText(const QVariant& Value)
{
    if (Value.isNull())
        return QString();
    // Any non-null value is shown through toBool.
    return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

QString DateTimeCell(const QVariant& Value)
{
    return SqlValues::DateTimeText(Value);
}
