#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The labels staff see for stored numbers and flags, both ways. A null or empty stored value
// always reads as empty text; a combo box's item index equals the stored value of integer
// codes.
enum class TCodeTable
{
    Sex,         // true "男", false "女"
    Property,    // 0 "期民", any other "非期民"
    Trait,       // 0..3, any other "变色龙"
    TradeMethod, // 0..3, others empty
    QQState,     // 0..2, others empty
    MarketType,  // 0..3, others empty
    YesNo        // true "是", false "否"
};

namespace CodeTables {

QString Label(TCodeTable Table, const QVariant& Stored);
// The stored value for a label; labels outside the table fall back as the table says.
// Flags come back as bool, codes as int.
QVariant Value(TCodeTable Table, const QString& Label);
// The items of a combo box or radio group, in stored-value order (flags: true first).
QStringList Items(TCodeTable Table);

} // namespace CodeTables
