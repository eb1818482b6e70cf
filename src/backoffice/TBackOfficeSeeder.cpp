#include "backoffice/TBackOfficeSeeder.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TSqlStatement.h"

#include <QSqlError>
#include <functional>
#include <optional>

namespace {

struct TDemoAccount
{
    const char16_t* Id;
    int Type;
    const char16_t* Name;
    bool Male;
    const char16_t* Dept;
    const char16_t* Mobile;
    const char16_t* Up;
    const char16_t* Modules;
    bool Vip;
};

const TDemoAccount DemoAccounts[] = {
    {u"admin", 99, u"系统管理员", true, u"", u"", u"", u"0,1,8,9,7,21,88,91,92", false},
    {u"kefu01", 3, u"客服小美", false, u"D01", u"13900000001", u"", u"0,1,8,7,21,88,92", false},
    {u"kefu02", 3, u"客服阿强", true, u"D02", u"13900000002", u"", u"0,1,8,7,21,88,92", false},
    {u"zhuanjia01", 2, u"王金山", true, u"D01", u"13700000001", u"", u"0,8,7,80,88", false},
    {u"zhuanjia02", 2, u"李德明", true, u"D01", u"13700000002", u"", u"0,8,7", false},
    {u"guwen01", 4, u"赵财富", true, u"D01", u"13600000001", u"kefu01", u"0,8,7,21,88", false},
    {u"kehu01", 1, u"VIP会员张小明", true, u"D01", u"13800000001", u"", u"0,8,7", true},
    {u"kehu02", 1, u"陈丽华", false, u"D01", u"13800000002", u"", u"0,8", false},
    {u"kehu03", 1, u"刘黑名", true, u"D01", u"", u"", u"0,8", false},
    {u"kehu04", 1, u"孙禁登", true, u"D01", u"", u"", u"0,8", false},
    {u"kehu05", 1, u"周在线", true, u"D02", u"", u"", u"0,8", false},
};

struct TDemoCustomer
{
    const char16_t* Account;
    const char16_t* Owner;
    const char16_t* Name;
    const char16_t* Corp;
    const char16_t* Mobile;
    const char16_t* Goods;
    int Moneys;
    int Market;
    int Mo;
    bool Trade;
    bool Key;
    int RegDaysAgo;
};

const TDemoCustomer DemoCustomers[] = {
    {u"kehu01", u"guwen01", u"张小明", u"", u"13800000001", u"AU,AG", 120, 2, 0, true, true, 200},
    {u"kehu02", u"guwen01", u"陈丽华", u"", u"13800000009", u"CU", 35, 1, 1, true, false, 90},
    {u"kehu03", u"kefu01", u"", u"黑名贸易有限公司", u"", u"RB,I", 500, 3, 2, false, false, 30},
    {u"kehu05", u"kefu02", u"周在线", u"", u"13800000005", u"", 8, 0, 0, false, false, 10},
};

bool Exec(QSqlDatabase Db, const TSqlStatement& S, QString* Error)
{
    QSqlQuery Query;
    return S.Exec(Db, Query, Error);
}

// Whether the account is there already: seeding twice adds nothing.
std::optional<bool> HasAccount(QSqlDatabase Db, const QString& OperID, QString* Error)
{
    bool Ok = false;
    const int N =
        TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_operator WHERE OperID = ?"), {OperID})
            .Scalar(Db, Error, &Ok)
            .toInt();
    return Ok ? std::optional<bool>(N > 0) : std::nullopt;
}

TBackOfficeSeeder::TResult Seed(QSqlDatabase Db, const QString& Marker, QString* Error,
                                const std::function<bool()>& Work)
{
    const auto Present = HasAccount(Db, Marker, Error);
    if (!Present)
        return TBackOfficeSeeder::TResult::Failed;
    if (*Present)
        return TBackOfficeSeeder::TResult::AlreadyPresent;
    return InTransaction(Db, Error, Work) ? TBackOfficeSeeder::TResult::Done
                                          : TBackOfficeSeeder::TResult::Failed;
}

} // namespace

TBackOfficeSeeder::TResult TBackOfficeSeeder::SeedDemo(const QDate& Today, QString* Error)
{
    return Seed(FDb, QStringLiteral("admin"), Error, [&] { return InsertDemoRows(Today, Error); });
}

bool TBackOfficeSeeder::InsertDemoRows(const QDate& Today, QString* Error)
{
    auto Run = [&](const QString& Sql, const QVariantList& Values) {
        return Exec(FDb, TSqlStatement{Sql, Values}, Error);
    };
    const QDateTime Now(Today, QTime(9, 30));
    const QStringList Types = {QStringLiteral("客户"), QStringLiteral("专家"),
                               QStringLiteral("客服"), QStringLiteral("理财顾问")};
    for (int I = 0; I < Types.size(); ++I)
        if (!Run(QStringLiteral("INSERT INTO T_OperType (TypeID, TypeName) VALUES (?, ?)"),
                 {I + 1, Types[I]}))
            return false;
    if (!Run(QStringLiteral("INSERT INTO T_OperType (TypeID, TypeName) VALUES (?, ?)"),
             {99, QStringLiteral("超级管理员")}))
        return false;
    for (auto [Id, Name] : {std::pair{u"D01", u"上海营业部"}, {u"D02", u"北京营业部"}})
        if (!Run(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName, DeptEnumModule, "
                                "ChatRoomNums, ChatManNums, Notes, SmsNum) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromUtf16(Id), QString::fromUtf16(Name),
                  QStringLiteral("0,1,7,8,21,88,92"), 5, 500, QString(), 1000}))
            return false;
    for (auto [Id, Name] : {std::pair{u"0101", u"上海营业部"}, {u"0200", u"北京营业部"}})
        if (!Run(QStringLiteral("INSERT INTO T_Belong (BID, BName, Notes) VALUES (?, ?, ?)"),
                 {QString::fromUtf16(Id), QString::fromUtf16(Name), QString()}))
            return false;
    const std::tuple<const char16_t*, const char16_t*, const char16_t*, const char16_t*> Goods[] = {
        {u"AU", u"黄金", u"1000", u"上海期货交易所"},
        {u"AG", u"白银", u"15", u"上海期货交易所"},
        {u"CU", u"铜", u"5", u"上海期货交易所"},
        {u"RB", u"螺纹钢", u"10", u"上海期货交易所"},
        {u"I", u"铁矿石", u"100", u"大连商品交易所"},
        {u"M", u"豆粕", u"10", u"大连商品交易所"},
        {u"SR", u"白糖", u"10", u"郑州商品交易所"},
        {u"IF", u"沪深300", u"300", u"中国金融期货交易所"},
    };
    for (const auto& [Code, Name, Unit, Exchange] : Goods)
        if (!Run(QStringLiteral(
                     "INSERT INTO t_goods (TypeEN, Type, Unit, Belong) VALUES (?, ?, ?, ?)"),
                 {QString::fromUtf16(Code), QString::fromUtf16(Name), QString::fromUtf16(Unit),
                  QString::fromUtf16(Exchange)}))
            return false;
    for (const TDemoAccount& A : DemoAccounts) {
        const QString Id = QString::fromUtf16(A.Id);
        if (!Run(QStringLiteral("INSERT INTO t_operator (OperID, OperName, OperSex, Type, "
                                "EnumModule, DeptID, Mobile1, UseFlag, IBTeach, SmsNum, RegDate, "
                                "logintimes, UpOperID, VipSDate, VipEDate, password) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {Id, QString::fromUtf16(A.Name), A.Male, A.Type, QString::fromUtf16(A.Modules),
                  QString::fromUtf16(A.Dept), SqlValues::Text(QString::fromUtf16(A.Mobile)),
                  Id != u"kehu04", A.Vip, 50, SqlValues::DateTime(Now.addDays(-365)), 0,
                  SqlValues::Text(QString::fromUtf16(A.Up)),
                  A.Vip ? SqlValues::DayStart(QDate(Today.year(), 1, 1)) : SqlValues::DateTime({}),
                  A.Vip ? SqlValues::DayStart(QDate(Today.year() + 1, 12, 31))
                        : SqlValues::DateTime({}),
                  QStringLiteral("demo123")}))
            return false;
    }
    for (const TDemoCustomer& C : DemoCustomers) {
        QSqlQuery Query;
        const TSqlStatement Insert = InsertReturning(
            FEngine, QStringLiteral("t_customer"),
            QStringLiteral("OperID BOperID Property CustName Sex Trait Mobile1 Corp TradeGoods "
                           "Moneys RegDate OpenDate IfTrade IfTalvero TradeMethod Mo "
                           "IfCapiManage IfStock MarketType Addr")
                .split(QLatin1Char(' ')),
            {QString::fromUtf16(C.Account),
             QString::fromUtf16(C.Owner),
             QString::fromUtf16(C.Corp).isEmpty() ? 0 : 1,
             QString::fromUtf16(C.Name),
             true,
             1,
             SqlValues::Text(QString::fromUtf16(C.Mobile)),
             QString::fromUtf16(C.Corp),
             QString::fromUtf16(C.Goods),
             C.Moneys,
             SqlValues::DayStart(Today.addDays(-C.RegDaysAgo)),
             C.Trade ? SqlValues::DayStart(Today.addDays(-C.RegDaysAgo + 7))
                     : SqlValues::DateTime({}),
             C.Trade,
             C.Key,
             1,
             C.Mo,
             false,
             false,
             C.Market,
             QStringLiteral("上海市浦东新区")},
            QStringLiteral("No"));
        if (!Insert.Exec(FDb, Query, Error) || !Query.next())
            return false;
        const int No = Query.value(0).toInt();
        for (int T = 0; T < 3; ++T)
            if (!Run(QStringLiteral("INSERT INTO t_custtrace (CustNo, tracedate, tracecont) "
                                    "VALUES (?, ?, ?)"),
                     {No, SqlValues::DateTime(Now.addDays(-7 * T)),
                      QStringLiteral("电话回访，介绍本周行情与课程安排（第%1次）").arg(3 - T)}))
                return false;
    }
    for (int Day = 0; Day < 21; ++Day) {
        for (const TDemoCustomer& C : DemoCustomers) {
            if ((Day + C.Moneys) % 3 == 0)
                continue;
            const QDateTime Up = Now.addDays(-Day).addSecs(C.Moneys * 60);
            for (int Again = 0; Again < 1 + Day % 2; ++Again) {
                const QDateTime Start = Up.addSecs(Again * 3 * 3600);
                if (!Run(QStringLiteral("INSERT INTO t_login_log (operid, UpLoginDate, "
                                        "DownLoginDate, OnLineTimes) VALUES (?, ?, ?, ?)"),
                         {QString::fromUtf16(C.Account), SqlValues::DateTime(Start),
                          SqlValues::DateTime(Start.addSecs(45 * 60)), 45}))
                    return false;
            }
        }
    }
    return true;
}

QString TBackOfficeSeeder::Series(const QString& Name, const QString& Limit) const
{
    if (FEngine == TBackOfficeEngine::PostgreSQL)
        return QStringLiteral("generate_series(1, %1) AS %2(i)").arg(Limit, Name);
    return QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                          "WHERE i < %1) SELECT i FROM s) AS %2")
        .arg(Limit, Name);
}

QString TBackOfficeSeeder::Pad6(const QString& Expr) const
{
    if (FEngine == TBackOfficeEngine::PostgreSQL)
        return QStringLiteral("lpad((%1)::text, 6, '0')").arg(Expr);
    return QStringLiteral("printf('%06d', %1)").arg(Expr);
}

QString TBackOfficeSeeder::DaysBefore(const QString& Day, const QString& DaysExpr,
                                      const QString& MinutesExpr) const
{
    if (FEngine == TBackOfficeEngine::PostgreSQL)
        return QStringLiteral("(CAST(%1 AS timestamp) - (%2) * interval '1 day' + (%3) * "
                              "interval '1 minute')")
            .arg(Day, DaysExpr, MinutesExpr);
    return QStringLiteral("datetime(%1, '-' || (%2) || ' days', '+' || (%3) || ' minutes')")
        .arg(Day, DaysExpr, MinutesExpr);
}

TBackOfficeSeeder::TResult TBackOfficeSeeder::GenerateCustomers(int Count, int Traces, int Logins,
                                                                const QDate& Today, QString* Error)
{
    return Seed(FDb, QStringLiteral("000001"), Error,
                [&] { return Generate(Count, Traces, Logins, Today, Error); });
}

bool TBackOfficeSeeder::Generate(int Count, int Traces, int Logins, const QDate& Today,
                                 QString* Error)
{
    // Counts are numbers we checked, and the day is ours, so they are written into the
    // statements: the row generators need them as literals on some engines.
    const QString N = QString::number(qBound(0, Count, 999999));
    const QString Day = QStringLiteral("'%1'").arg(Today.toString(Qt::ISODate));
    const QString Id = Pad6(QStringLiteral("g.i"));
    const QString Operator = QStringLiteral(
        "INSERT INTO t_operator (OperID, OperName, OperSex, Type, EnumModule, DeptID, Mobile1, "
        "UseFlag, IBTeach, SmsNum, RegDate, logintimes, LoginDate, VipSDate, VipEDate, qq) "
        "SELECT %1, '会员' || g.i, g.i % 2 = 0, 1, '0,8', "
        "CASE WHEN g.i % 3 = 2 THEN 'D02' ELSE 'D01' END, '139' || %1, "
        "%6, g.i % 7 = 0, 0, %2, g.i % 50, %3, %4, %5, '' || (10000 + g.i) FROM %7");
    const QString Customer = QStringLiteral(
        "INSERT INTO t_customer (OperID, BOperID, Property, CustName, Sex, Trait, Mobile1, Corp, "
        "TradeGoods, Moneys, RegDate, OpenDate, IfTrade, IfTalvero, TradeMethod, Mo, "
        "IfCapiManage, IfStock, MarketType, qq, Addr) "
        "SELECT %1, CASE g.i % 3 WHEN 0 THEN 'kefu01' WHEN 1 THEN 'guwen01' ELSE 'kefu02' END, "
        "g.i % 5 / 4, '客户' || g.i, g.i % 2 = 0, g.i % 5, '139' || %1, "
        "CASE WHEN g.i % 5 = 4 THEN '企业' || g.i ELSE '' END, "
        "CASE g.i % 5 WHEN 0 THEN 'AU,AG' WHEN 1 THEN 'CU' WHEN 2 THEN 'RB,I' WHEN 3 THEN 'M' "
        "ELSE '' END, g.i % 500, %2, %3, g.i % 2 = 0, g.i % 10 = 0, g.i % 4, g.i % 3, "
        "g.i % 6 = 0, g.i % 8 = 0, g.i % 4, "
        "CASE WHEN g.i % 4 = 0 THEN '' || (10000 + g.i) ELSE '' END, '地址' || g.i FROM %4");
    const QString Trace =
        QStringLiteral("INSERT INTO t_custtrace (CustNo, tracedate, tracecont) "
                       "SELECT c.No, %1, '跟进记录' || t.i FROM t_customer c CROSS JOIN %2 "
                       "WHERE c.OperID >= '000001' AND c.OperID <= '999999'");
    const QString Login =
        QStringLiteral("INSERT INTO t_login_log (operid, UpLoginDate, DownLoginDate, OnLineTimes) "
                       "SELECT %1, %2, %3, 30 + g.i % 60 FROM %4 CROSS JOIN %5");
    const QString Sqls[] = {
        Operator.arg(Id, DaysBefore(Day, QStringLiteral("365"), QStringLiteral("0")),
                     DaysBefore(Day, QStringLiteral("g.i % 30"), QStringLiteral("g.i % 600")),
                     QStringLiteral("'%1 00:00:00'").arg(Today.addDays(-30).toString(Qt::ISODate)),
                     QStringLiteral("'%1 00:00:00'").arg(Today.addDays(335).toString(Qt::ISODate)),
                     FEngine == TBackOfficeEngine::PostgreSQL ? QStringLiteral("TRUE")
                                                              : QStringLiteral("1"),
                     Series(QStringLiteral("g"), N)),
        Customer.arg(Id, DaysBefore(Day, QStringLiteral("g.i % 365"), QStringLiteral("0")),
                     DaysBefore(Day, QStringLiteral("g.i % 300"), QStringLiteral("0")),
                     Series(QStringLiteral("g"), N)),
        Trace.arg(DaysBefore(Day, QStringLiteral("(c.No * 7 + t.i * 13) % 365"),
                             QStringLiteral("t.i * 17 % 600")),
                  Series(QStringLiteral("t"), QString::number(qBound(0, Traces, 1000)))),
        Login.arg(Id,
                  DaysBefore(Day, QStringLiteral("(g.i * 7 + l.i * 11) % 365"),
                             QStringLiteral("(g.i + l.i * 37) % 900")),
                  DaysBefore(Day, QStringLiteral("(g.i * 7 + l.i * 11) % 365"),
                             QStringLiteral("(g.i + l.i * 37) % 900 + 45")),
                  Series(QStringLiteral("g"), N),
                  Series(QStringLiteral("l"), QString::number(qBound(0, Logins, 1000)))),
    };
    for (const QString& Sql : Sqls)
        if (!Exec(FDb, TSqlStatement{Sql, {}}, Error))
            return false;
    return true;
}
