#include "tools/TGoodsDictionary.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

bool TGoodsDictionary::Load(const QString& FileName, QString* Error)
{
    FRows.clear();
    auto Fail = [Error](const QString& Why) {
        if (Error)
            *Error = Why;
        return false;
    };
    if (!QFileInfo(FileName).isFile())
        return Fail(QStringLiteral("找不到品种字典文件：%1").arg(FileName));
    const QString Name = QStringLiteral("goods-") + QUuid::createUuid().toString(QUuid::Id128);
    QString Why;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        Db.setDatabaseName(FileName);
        Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery Query(Db);
        if (!Db.open())
            Why = Db.lastError().text();
        else if (!Query.exec(QStringLiteral("SELECT TypeEN, Type, Unit, Belong FROM t_goods ORDER BY Belong")))
            Why = Query.lastError().text();
        else
            while (Query.next())
                FRows.append({Query.value(0).toString(), Query.value(1).toString(),
                              Query.value(2).toString(), Query.value(3).toString()});
    }
    QSqlDatabase::removeDatabase(Name);
    if (!Why.isEmpty())
        return Fail(QStringLiteral("无法读取品种字典 %1：%2").arg(FileName, Why));
    return true;
}

const TGoodsRow* TGoodsDictionary::Find(const QString& Code) const
{
    for (const TGoodsRow& Row : FRows)
        if (Row.Code == Code)
            return &Row;
    return nullptr;
}
