#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TGoodsItem
{
    QString Code;     // TypeEN
    QString Name;     // Type
    QString Unit;     // contract size per lot, as stored
    QString Exchange; // Belong
};

// The tradable goods, in exchange order, as every list and picker shows them.
class TGoodsCatalog
{
public:
    bool Load(QSqlDatabase Db, QString* Error = nullptr);
    const QList<TGoodsItem>& Items() const { return FItems; }

    // The names of List's codes joined by ",", in the catalogue's order; codes compare
    // without regard to case and unknown codes are dropped.
    QString CodesToNames(const QString& List) const;

private:
    QList<TGoodsItem> FItems;
};

// Reloads the catalogue from Db and names List's codes.
QString GoodsCodesToNames(QSqlDatabase Db, const QString& List);
