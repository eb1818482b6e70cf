#include "backoffice/GoodsCondition.h"

#include "backoffice/CommaList.h"

TSqlStatement GoodsCondition(TBackOfficeEngine Engine, const QString& Column, const QString& Goods)
{
    const QStringList Codes = CommaList::Split(Goods);
    TSqlStatement S;
    if (Codes.isEmpty())
        return S;
    if (Engine == TBackOfficeEngine::PostgreSQL)
        return S.Add(
            QStringLiteral(" AND EXISTS (SELECT 1 FROM ufn_GetTradeGoods(%1, ?))").arg(Column),
            Codes.join(QLatin1Char(',')));
    S.Add(QStringLiteral(" AND ("));
    for (qsizetype I = 0; I < Codes.size(); ++I)
        S.Add(QStringLiteral("%1instr(',' || lower(replace(COALESCE(%2, ''), ' ', ',')) "
                             "|| ',', ',' || lower(?) || ',') > 0")
                  .arg(I ? QStringLiteral(" OR ") : QString(), Column),
              Codes[I]);
    return S.Add(QStringLiteral(")"));
}
