#pragma once

#include "backoffice/TRowTableModel.h"

#include <QVariantMap>

// Rows read as column maps, for the small record grids that need no row type of their own
// (text-message top-ups and their log). Rows are known by the first column's value.
class TRecordTableModel : public TRowTableModel<QVariantMap>
{
public:
    struct TColumn
    {
        QString Field;
        QString Caption;
        // The text shown for a stored value; the value itself when not given.
        std::function<QString(const QVariant&)> Format = {};
    };

    explicit TRecordTableModel(const QList<TColumn>& Columns, QObject* Parent = nullptr);

    // An empty map out of range.
    const QVariantMap& Row(int Index) const;
    // The first row whose Field holds Value, or -1.
    int RowOf(const QString& Field, const QVariant& Value) const;
};
