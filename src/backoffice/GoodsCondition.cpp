#include "backoffice/GoodsCondition.h"

#include "backoffice/CommaList.h"
#include "backoffice/TSqlDialect.h"

QString GoodsArray(const QString& Column)
{
    return QStringLiteral("regexp_split_to_array(lower(COALESCE(%1, '')), '[ ,]+')").arg(Column);
}

TSqlStatement GoodsCondition(TBackOfficeEngine Engine, const QString& Column, const QString& Goods)
{
    const QStringList Codes = CommaList::Split(Goods);
    TSqlStatement S;
    if (Codes.isEmpty())
        return S;
    // The same expression as the index on the column, so the server looks the codes up
    // instead of splitting every record's list.
    if (Engine == TBackOfficeEngine::PostgreSQL)
        return S.Add(QStringLiteral(" AND %1 && regexp_split_to_array(lower(?), '[ ,]+')")
                         .arg(GoodsArray(Column)),
                     Codes.join(QLatin1Char(',')));
    S.Add(QStringLiteral(" AND ("));
    for (qsizetype I = 0; I < Codes.size(); ++I)
        S.Add((I ? QStringLiteral(" OR ") : QString()) +
                  TSqlDialect::Of(Engine).ListHoldsCode.arg(Column),
              Codes[I]);
    return S.Add(QStringLiteral(")"));
}
