#include "backoffice/TRecordTableModel.h"

#include "backoffice/SqlValues.h"

#include <algorithm>

TRecordTableModel::TRecordTableModel(QList<TColumn> Columns, QObject* Parent)
    : QAbstractTableModel(Parent), FColumns(std::move(Columns))
{}

void TRecordTableModel::SetRows(QList<QVariantMap> Rows)
{
    beginResetModel();
    FRows = std::move(Rows);
    Sort();
    endResetModel();
}

const QVariantMap& TRecordTableModel::Row(int Index) const
{
    static const QVariantMap None;
    return Index >= 0 && Index < FRows.size() ? FRows[Index] : None;
}

int TRecordTableModel::RowOf(const QString& Field, const QVariant& Value) const
{
    for (int R = 0; R < FRows.size(); ++R)
        if (FRows[R].value(Field).toString() == Value.toString())
            return R;
    return -1;
}

void TRecordTableModel::SortByTitle(int Column)
{
    if (Column < 0 || Column >= FColumns.size())
        return;
    beginResetModel();
    FSort.Click(FColumns[Column].Field);
    Sort();
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(FColumns.size()) - 1);
}

void TRecordTableModel::Sort()
{
    if (FSort.Field().isEmpty())
        return;
    const QString Field = FSort.Field();
    const bool Ascending = FSort.Ascending();
    std::stable_sort(FRows.begin(), FRows.end(), [&](const QVariantMap& A, const QVariantMap& B) {
        const QVariant L = A.value(Field);
        const QVariant R = B.value(Field);
        // Empty values first when ascending, as the databases order nulls.
        if (L.isNull() != R.isNull())
            return Ascending ? L.isNull() : R.isNull();
        const QPartialOrdering Order = QVariant::compare(L, R);
        return Ascending ? Order == QPartialOrdering::Less : Order == QPartialOrdering::Greater;
    });
}

int TRecordTableModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FRows.size());
}

int TRecordTableModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TRecordTableModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= FRows.size() || Index.column() >= FColumns.size())
        return {};
    const QVariantMap& Row = FRows[Index.row()];
    if (Role == Qt::BackgroundRole && FColour) {
        const auto C = FColour(Row);
        return C ? QVariant(*C) : QVariant();
    }
    if (Role != Qt::DisplayRole)
        return {};
    const TColumn& C = FColumns[Index.column()];
    const QVariant V = Row.value(C.Field);
    if (C.Format)
        return C.Format(V);
    return V.isNull() ? QString() : V.toString();
}

QVariant TRecordTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 ||
        Section >= FColumns.size())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    return FSort.Title(FColumns[Section].Field, FColumns[Section].Caption);
}

QString BoolText(const QVariant& Value)
{
    if (Value.isNull())
        return QString();
    return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

QString DateTimeCell(const QVariant& Value)
{
    return SqlValues::DateTimeText(Value);
}
