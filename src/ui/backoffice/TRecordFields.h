#pragma once

#include "backoffice/TCodeTable.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QWidget;

// Input controls bound to the columns of one record: each reads its column's stored value
// and gives it back, with code tables turning labels into stored values. Text inputs are
// limited to their column's length, so what is typed is what gets stored.
class TRecordFields
{
public:
    enum class TKind
    {
        Text,
        Memo,
        Number,
        Date,
        Combo, // a code table's items
        Radio, // a code table's items as buttons
        Lookup // items with their ids, set with SetLookupItems
    };

    QWidget* Add(const QString& Field, TKind Kind, QWidget* Parent, int MaxLength = 0,
                 std::optional<TCodeTable> Code = std::nullopt);
    QWidget* Widget(const QString& Field) const;
    void SetLookupItems(const QString& Field, const QList<std::pair<QString, QString>>& Items);

    void Load(const QVariantMap& Record);
    QVariantMap Values() const;
    QVariant Value(const QString& Field) const;
    void SetValue(const QString& Field, const QVariant& Value);

private:
    struct TField
    {
        QString Name;
        TKind Kind;
        QWidget* Widget;
        std::optional<TCodeTable> Code;
    };
    const TField* Find(const QString& Field) const;

    QList<TField> FFields;
};
