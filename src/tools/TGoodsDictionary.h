#pragma once

#include <QList>
#include <QString>

// The local goods dictionary (the data folder's Dict.mdb, an SQLite file): table t_goods,
// read whole, ordered by exchange.
struct TGoodsRow
{
    QString Code;   // TypeEN, 代码
    QString Name;   // Type, 品种
    QString Unit;   // 交易单位
    QString Belong; // 交易所
};

class TGoodsDictionary
{
public:
    // False with the reason in Error when the file is missing or has no readable t_goods.
    bool Load(const QString& FileName, QString* Error = nullptr);

    const QList<TGoodsRow>& Rows() const { return FRows; }
    // The row of a code, or nullptr.
    const TGoodsRow* Find(const QString& Code) const;

private:
    QList<TGoodsRow> FRows;
};
