/*
 * Loads the goods table into memory, ordered by exchange and then by code, and turns a
 * comma-separated list of codes into the matching names. GoodsCodesToNames does a fresh load on
 * every call.
 */
#include "backoffice/TGoodsCatalog.h"

#include "backoffice/CommaList.h"
#include "backoffice/TSqlStatement.h"

bool TGoodsCatalog::Load(QSqlDatabase Db, QString* Error)
{
    // Cleared first, so a failed query leaves an empty catalogue.
    FItems.clear();
    QSqlQuery Query;
    const TSqlStatement S{
        QStringLiteral("SELECT TypeEN, Type, Unit, Belong FROM t_goods ORDER BY Belong, TypeEN"),
        {}};
    if (!S.Exec(Db, Query, Error))
        return false;
    while (Query.next())
        FItems << TGoodsItem{Query.value(0).toString(), Query.value(1).toString(),
                             Query.value(2).toString(), Query.value(3).toString()};
    return true;
}

QString TGoodsCatalog::CodesToNames(const QString& List) const
{
    QStringList Names;
    // Walks the catalogue, not List, so names come out in catalogue order, and listing a code
    // twice does not repeat its name.
    for (const TGoodsItem& G : FItems)
        if (InCommaList(G.Code, List))
            Names << G.Name;
    return Names.join(QLatin1Char(','));
}

QString GoodsCodesToNames(QSqlDatabase Db, const QString& List)
{
    if (List.trimmed().isEmpty())
        return {};
    TGoodsCatalog Catalog;
    Catalog.Load(Db);
    return Catalog.CodesToNames(List);
}
