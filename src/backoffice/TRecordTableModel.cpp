/*
 * Adapts map-based column descriptions to TRowTableModel<QVariantMap>. Each column reads its field
 * from the row map by name, and the first column's field serves as the row key.
 */
#include "backoffice/TRecordTableModel.h"

namespace {

QList<TRowTableModel<QVariantMap>::TColumn>
MapColumns(const QList<TRecordTableModel::TColumn>& Columns)
{
    QList<TRowTableModel<QVariantMap>::TColumn> R;
    for (const TRecordTableModel::TColumn& C : Columns)
        R << TRowTableModel<QVariantMap>::TColumn{
            C.Field, C.Caption, [F = C.Field](const QVariantMap& Row) { return Row.value(F); },
            C.Format};
    return R;
}

} // namespace

TRecordTableModel::TRecordTableModel(const QList<TColumn>& Columns, QObject* Parent)
    : TRowTableModel<QVariantMap>(
          MapColumns(Columns),
          [F = Columns.value(0).Field](const QVariantMap& Row) { return Row.value(F).toString(); },
          Parent)
{}

const QVariantMap& TRecordTableModel::Row(int Index) const
{
    // A static empty map, so a reference can be returned for any index.
    static const QVariantMap None;
    const QVariantMap* R = RowAt(Index);
    return R ? *R : None;
}

int TRecordTableModel::RowOf(const QString& Field, const QVariant& Value) const
{
    // Values compare as text, so 5 and "5" match; the scan is linear over the rows.
    for (int R = 0; R < rowCount(); ++R)
        if (RowAt(R)->value(Field).toString() == Value.toString())
            return R;
    return -1;
}
