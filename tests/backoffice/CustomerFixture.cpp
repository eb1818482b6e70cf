#include "CustomerFixture.h"

#include "backoffice/TCustomerStore.h"

namespace quillon::test {

namespace {

QVariantMap Fields(std::initializer_list<std::pair<const char*, QVariant>> List)
{
    QVariantMap M;
    for (const auto& [K, V] : List)
        M.insert(QString::fromLatin1(K), V);
    return M;
}

} // namespace

TBackOfficeViewer CustomerTest::Viewer(const char* UserID, int Type, const char* Dept)
{
    return TBackOfficeViewer{QString::fromLatin1(UserID), Type, QString::fromLatin1(Dept)};
}

void CustomerTest::AddCustomer(char Letter, const QVariantMap& F)
{
    TCustomerStore Store(Db(), Engine());
    QString Error;
    const auto No = Store.SaveCustomer(0, F, &Error);
    ASSERT_TRUE(No) << Error.toStdString();
    FNo.insert(Letter, *No);
}

void CustomerTest::SetUp()
{
    BackOfficeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString Insert = QStringLiteral(
        "INSERT INTO t_operator (OperID, OperName, Type, DeptID, UpOperID, qq, Mobile1, IBTeach, "
        "LoginDate, VipSDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant NoDate(QMetaType::fromType<QString>());
    const QVariant NoText(QMetaType::fromType<QString>());
    const QList<QVariantList> Operators = {
        {QStringLiteral("admin"), QStringLiteral("管理员"), 99, QStringLiteral(""), NoText, NoText,
         NoText, false, NoDate, NoDate},
        {QStringLiteral("kefu01"), QStringLiteral("客服一"), 3, QStringLiteral("D01"), NoText,
         NoText, NoText, false, NoDate, NoDate},
        {QStringLiteral("kefu02"), QStringLiteral("客服二"), 3, QStringLiteral("D02"), NoText,
         NoText, NoText, false, NoDate, NoDate},
        {QStringLiteral("guwen01"), QStringLiteral("顾问一"), 4, QStringLiteral("D01"), NoText,
         NoText, NoText, false, NoDate, NoDate},
        {QStringLiteral("guwen02"), QStringLiteral("顾问二"), 4, QStringLiteral("D01"),
         QStringLiteral("guwen01"), NoText, NoText, false, NoDate, NoDate},
        {QStringLiteral("guwen03"), QStringLiteral("顾问三"), 4, QStringLiteral("D02"),
         QStringLiteral("guwen01"), NoText, NoText, false, NoDate, NoDate},
        {QStringLiteral("ca"), QStringLiteral("甲"), 1, QStringLiteral("D01"), NoText,
         QStringLiteral("111"), QStringLiteral("13800000001"), true,
         QStringLiteral("2026-03-10 08:00:00"), QStringLiteral("2026-01-01 00:00:00")},
        {QStringLiteral("cb"), QStringLiteral("乙"), 1, QStringLiteral("D01"), NoText, NoText,
         QStringLiteral("13900000002"), false, NoDate, NoDate},
        {QStringLiteral("cc"), QStringLiteral("丙"), 1, QStringLiteral("D01"), NoText, NoText,
         NoText, false, QStringLiteral("2026-03-11 09:00:00"), NoDate},
        {QStringLiteral("cd"), QStringLiteral("丁"), 1, QStringLiteral("D02"), NoText, NoText,
         NoText, false, NoDate, NoDate},
        {QStringLiteral("cf"), QStringLiteral("己"), 1, QStringLiteral("D01"), NoText, NoText,
         NoText, false, NoDate, NoDate},
        {QStringLiteral("cg"), QStringLiteral("庚"), 1, QStringLiteral("D01"), NoText, NoText,
         NoText, false, NoDate, NoDate},
    };
    for (const QVariantList& Row : Operators)
        Exec(Insert, Row);
    const QDateTime Mar1(QDate(2026, 3, 1), QTime(0, 0));
    AddCustomer('A', Fields({{"OperID", "ca"},
                             {"BOperID", "guwen01"},
                             {"CustName", QStringLiteral("张三")},
                             {"Mobile1", "13800000001"},
                             {"qq", "111"},
                             {"Moneys", 100},
                             {"IfTrade", true},
                             {"IfTalvero", false},
                             {"RegDate", Mar1},
                             {"Mo", 0},
                             {"MarketType", 2},
                             {"TradeGoods", "AU,CU"},
                             {"Property", 0}}));
    AddCustomer('B', Fields({{"OperID", "cb"},
                             {"BOperID", "guwen02"},
                             {"CustName", QStringLiteral("李四")},
                             {"Mobile1", "13800000002"},
                             {"Moneys", 50},
                             {"IfTrade", false},
                             {"IfTalvero", false},
                             {"RegDate", Mar1.addDays(4).addSecs(12 * 3600)},
                             {"Mo", 1},
                             {"MarketType", 0},
                             {"TradeGoods", "rb"},
                             {"Property", 0}}));
    AddCustomer('C', Fields({{"OperID", "cc"},
                             {"BOperID", "kefu01"},
                             {"CustName", QStringLiteral("100%_'; DROP TABLE t_customer;--")},
                             {"Moneys", 300},
                             {"IfTrade", false},
                             {"IfTalvero", true},
                             {"RegDate", Mar1.addDays(10)},
                             {"Mo", 2},
                             {"MarketType", 1},
                             {"Property", 0}}));
    AddCustomer('D', Fields({{"OperID", "cd"},
                             {"BOperID", "guwen03"},
                             {"CustName", QStringLiteral("王五")},
                             {"Moneys", 20},
                             {"IfTrade", false},
                             {"IfTalvero", false},
                             {"RegDate", Mar1.addDays(20)},
                             {"Mo", 0},
                             {"MarketType", 3},
                             {"Property", 1},
                             {"Corp", QStringLiteral("王氏贸易")}}));
    AddCustomer('E', Fields({{"OperID", "ghost"},
                             {"BOperID", "kefu01"},
                             {"CustName", QStringLiteral("无账号")},
                             {"Moneys", 1000},
                             {"RegDate", Mar1}}));
    AddCustomer('F', Fields({{"OperID", "cf"},
                             {"BOperID", "gone"},
                             {"CustName", QStringLiteral("无主")},
                             {"Moneys", 1000},
                             {"RegDate", Mar1}}));
    const QString Log = QStringLiteral("INSERT INTO t_login_log (operid, UpLoginDate, "
                                       "DownLoginDate, OnLineTimes) VALUES (?, ?, ?, ?)");
    Exec(Log, {QStringLiteral("ca"), QStringLiteral("2026-03-10 23:30:00"),
               QStringLiteral("2026-03-11 00:30:00"), 60});
    Exec(Log, {QStringLiteral("cb"), QStringLiteral("2026-03-11 10:00:00"),
               QStringLiteral("2026-03-11 10:20:00"), 20});
}

QString CustomerTest::Listed(const TCustomerQuery& Query, bool InOrder)
{
    QSqlQuery Rows;
    QString Error;
    if (!Query.Page(0, 100).Exec(Db(), Rows, &Error)) {
        ADD_FAILURE() << Error.toStdString();
        return QStringLiteral("<error>");
    }
    QString Letters;
    while (Rows.next())
        Letters += QLatin1Char(FNo.key(Rows.value(0).toInt()));
    if (!InOrder)
        std::sort(Letters.begin(), Letters.end());
    return Letters;
}

} // namespace quillon::test
