/*
 * Turns stored column values into the labels staff see and back again. Items is the single list
 * that both directions index into. Label reads a flag table's value as a bool and any other
 * table's value as a trimmed integer. Value looks a label up in the same list and turns its index
 * back into a stored value, and each table picks its own fallback.
 */
#include "backoffice/TCodeTable.h"

namespace {

// These two tables store a bool rather than an integer code, and their item 0 stands for true.
bool IsFlag(TCodeTable Table)
{
    return Table == TCodeTable::Sex || Table == TCodeTable::YesNo;
}

} // namespace

namespace CodeTables {

QStringList Items(TCodeTable Table)
{
    switch (Table) {
    case TCodeTable::Sex:
        return {QStringLiteral("男"), QStringLiteral("女")};
    case TCodeTable::YesNo:
        return {QStringLiteral("是"), QStringLiteral("否")};
    case TCodeTable::Property:
        return {QStringLiteral("期民"), QStringLiteral("非期民")};
    case TCodeTable::Trait:
        return {QStringLiteral("孔雀"), QStringLiteral("考拉"), QStringLiteral("老虎"),
                QStringLiteral("猫头鹰"), QStringLiteral("变色龙")};
    case TCodeTable::TradeMethod:
        return {QStringLiteral("短线"), QStringLiteral("波段"), QStringLiteral("趋势"),
                QStringLiteral("综合")};
    case TCodeTable::QQState:
        return {QStringLiteral("已加"), QStringLiteral("未加"), QStringLiteral("空号")};
    case TCodeTable::MarketType:
        return {QStringLiteral("鱼苗"), QStringLiteral("小鱼"), QStringLiteral("大鱼"),
                QStringLiteral("服务鱼")};
    }
    return {};
}

QString Label(TCodeTable Table, const QVariant& Stored)
{
    // Null and blank values show as empty before any table reads them, so an empty Trait cell
    // stays empty instead of falling to the last item.
    if (Stored.isNull() || Stored.toString().trimmed().isEmpty())
        return {};
    const QStringList L = Items(Table);
    if (IsFlag(Table))
        return Stored.toBool() ? L[0] : L[1];
    bool Ok = false;
    const int V = Stored.toString().trimmed().toInt(&Ok);
    switch (Table) {
    case TCodeTable::Property:
        return Ok && V == 0 ? L[0] : L[1];
    case TCodeTable::Trait:
        // Only 0 to 3 select their own item. Anything else, unparsable text included, shows the
        // fifth item: 7 gives L[4].
        return Ok && V >= 0 && V < 4 ? L[V] : L[4];
    default:
        return Ok && V >= 0 && V < L.size() ? L[V] : QString();
    }
}

QVariant Value(TCodeTable Table, const QString& Label)
{
    const QStringList L = Items(Table);
    const qsizetype I = L.indexOf(Label);
    // For the flag tables an unknown or empty label gives false, because its index is -1 and not
    // 0.
    if (IsFlag(Table))
        return I == 0;
    switch (Table) {
    case TCodeTable::Property:
        return Label.isEmpty() || I == 0 ? 0 : 1;
    case TCodeTable::Trait:
        if (Label.isEmpty())
            return 0;
        return I >= 0 && I < 4 ? int(I) : 4;
    default:
        // An unknown or empty label comes back as 0, the first item's code.
        return I >= 0 ? int(I) : 0;
    }
}

} // namespace CodeTables
