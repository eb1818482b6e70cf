/*
 * Checks schema creation, the goods filter, the login-log day index, columns that other programs
 * read, goods name lookup and demo seeding on each engine. Create returns AlreadyPresent when
 * every table exists and Completed when it had to add one. In both cases it brings back the goods
 * function and the indexes that the later checks need. Where a plan is checked, the test pastes
 * its values into the SQL, because EXPLAIN cannot be prepared.
 */
#include "BackOfficeFixture.h"

#include "backoffice/GoodsCondition.h"
#include "backoffice/TBackOfficeSchema.h"
#include "backoffice/TBackOfficeSeeder.h"
#include "backoffice/TGoodsCatalog.h"
#include "backoffice/TLoginLogStore.h"
#include "backoffice/TSqlStatement.h"

#include <QSqlRecord>

namespace quillon::test {
namespace {

// An empty subclass gives these tests their own suite name for the engine macro.
class SchemaTest : public BackOfficeTest
{
};

TEST_P(SchemaTest, CreatingAgainChangesNothingAndKeepsRows)
{
    Exec(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName) VALUES (?, ?)"),
         {QStringLiteral("D01"), QStringLiteral("上海营业部")});
    QString Error;
    EXPECT_EQ(TBackOfficeSchema::Create(Db(), Engine(), &Error),
              TBackOfficeSchema::TResult::AlreadyPresent);
    EXPECT_TRUE(TBackOfficeSchema::MissingTables(Db()).isEmpty());
    EXPECT_EQ(
        TSqlStatement{QStringLiteral("SELECT COUNT(*) FROM T_Dept")}.Scalar(Db(), &Error).toInt(),
        1);

    // With one table dropped, Create reports Completed and every table is present again.
    Exec(QStringLiteral("DROP TABLE t_goods"));
    EXPECT_EQ(TBackOfficeSchema::Create(Db(), Engine(), &Error),
              TBackOfficeSchema::TResult::Completed)
        << Error.toStdString();
    EXPECT_TRUE(TBackOfficeSchema::MissingTables(Db()).isEmpty());
}

// A database made with the tables but not the goods function (by hand, or by an older tool)
// failed every goods filter, because creating again changed nothing once the tables were there.
TEST_P(SchemaTest, CreatingAgainRenewsWhatTheGoodsFilterNeeds)
{
    // Three lists: one holding al among others, one in upper case, and a NULL.
    Exec(QStringLiteral("INSERT INTO t_customer (CustName, TradeGoods) VALUES "
                        "('甲', 'cu,al'), ('乙', 'RB'), ('丙', NULL)"));
    // Only PostgreSQL drops the function; on SQLite the filter must work after Create all the
    // same.
    if (Engine() == TBackOfficeEngine::PostgreSQL)
        Exec(QStringLiteral("DROP FUNCTION ufn_GetTradeGoods(text, text)"));
    QString Error;
    ASSERT_EQ(TBackOfficeSchema::Create(Db(), Engine(), &Error),
              TBackOfficeSchema::TResult::AlreadyPresent)
        << Error.toStdString();
    // The WHERE 1 = 1 lets the appended condition follow it.
    TSqlStatement Count(QStringLiteral("SELECT COUNT(*) FROM t_customer c WHERE 1 = 1"));
    Count.Append(GoodsCondition(Engine(), QStringLiteral("c.TradeGoods"), QStringLiteral("AL,rb")));
    bool Ok = false;
    // AL,rb matches a record holding either code, ignoring case, so 'cu,al' and 'RB' count and
    // NULL does not: 2.
    EXPECT_EQ(Count.Scalar(Db(), &Error, &Ok).toInt(), 2);
    EXPECT_TRUE(Ok) << Error.toStdString();
}

// On a server the goods filter is answered by an index over the lists, not by splitting every
// record's list in a function; what the column holds does not change.
TEST_P(SchemaTest, TheGoodsFilterIsAnsweredByAnIndexOnTheServer)
{
    if (Engine() != TBackOfficeEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite has no index for lists";
    // 5000 rows, of which every 500th (10 rows) holds 'AU, cu' with a space after the comma.
    Exec(QStringLiteral("INSERT INTO t_customer (CustName, TradeGoods) SELECT 'c' || g, "
                        "CASE WHEN g % 500 = 0 THEN 'AU, cu' ELSE 'rb,al' END "
                        "FROM generate_series(1, 5000) g"));
    // Whether the index can answer is the question, not whether it pays on this few rows.
    Exec(QStringLiteral("SET enable_seqscan = off"));
    TSqlStatement Plan(QStringLiteral("EXPLAIN SELECT COUNT(*) FROM t_customer c WHERE 1 = 1"));
    Plan.Append(GoodsCondition(Engine(), QStringLiteral("c.TradeGoods"), QStringLiteral("au")));
    // EXPLAIN cannot be prepared: the test's own code goes into the text.
    ASSERT_EQ(Plan.Values, QVariantList{QStringLiteral("au")});
    Plan.Text.replace(QLatin1Char('?'), QStringLiteral("'au'"));
    Plan.Values.clear();
    QSqlQuery Rows;
    QString Error;
    ASSERT_TRUE(Plan.Exec(Db(), Rows, &Error)) << Error.toStdString();
    QString Text;
    while (Rows.next())
        Text += Rows.value(0).toString() + QLatin1Char('\n');
    EXPECT_TRUE(Text.contains(QStringLiteral("ix_customer_goods"))) << Text.toStdString();

    TSqlStatement Count(QStringLiteral("SELECT COUNT(*) FROM t_customer c WHERE 1 = 1"));
    Count.Append(GoodsCondition(Engine(), QStringLiteral("c.TradeGoods"), QStringLiteral("au")));
    // au finds the 10 'AU, cu' rows despite the case and the space.
    EXPECT_EQ(Count.Scalar(Db(), &Error).toInt(), 10);
    // The column keeps its text as written; the index is built over it.
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT TradeGoods FROM t_customer WHERE CustName = "
                                           "'c500'"))
                  .Scalar(Db(), &Error)
                  .toString(),
              QStringLiteral("AU, cu"));
}

// The customers-per-day chart reads the login periods through the index on their day, which
// hands them over grouped instead of leaving a whole quarter's periods to sort; a database made
// before that index gets it the next time the tables are checked.
TEST_P(SchemaTest, TheChartReadsLoginsByTheirDayIndexAlsoOnAnOlderDatabase)
{
    // Mimics a database made before the index.
    Exec(QStringLiteral("DROP INDEX ix_login_log_day"));
    QString Error;
    ASSERT_EQ(TBackOfficeSchema::Create(Db(), Engine(), &Error),
              TBackOfficeSchema::TResult::AlreadyPresent)
        << Error.toStdString();
    // Whether the index can answer is the question, not whether it pays on an empty table.
    if (Engine() == TBackOfficeEngine::PostgreSQL)
        Exec(QStringLiteral("SET enable_seqscan = off"));
    TSqlStatement Plan =
        TLoginLogStore(Db(), Engine())
            .CustomersPerDayStatement(TBackOfficeViewer{QStringLiteral("admin"), 99, {}}, QString(),
                                      QDate(2026, 3, 10), QDate(2026, 3, 12));
    Plan.Text.prepend(Engine() == TBackOfficeEngine::SQLite ? QStringLiteral("EXPLAIN QUERY PLAN ")
                                                            : QStringLiteral("EXPLAIN "));
    if (Engine() == TBackOfficeEngine::PostgreSQL) {
        // EXPLAIN cannot be prepared: the test's own days go into the text.
        for (const QVariant& Day : std::as_const(Plan.Values))
            Plan.Text.replace(Plan.Text.indexOf(QLatin1Char('?')), 1,
                              QStringLiteral("DATE '%1'").arg(Day.toDate().toString(Qt::ISODate)));
        Plan.Values.clear();
    }
    QSqlQuery Rows;
    ASSERT_TRUE(Plan.Exec(Db(), Rows, &Error)) << Error.toStdString();
    QString Text;
    // Every column of the plan is joined, since the engines put the detail in different columns.
    while (Rows.next())
        for (int I = 0; I < Rows.record().count(); ++I)
            Text += Rows.value(I).toString() + QLatin1Char(' ');
    EXPECT_TRUE(Text.contains(QStringLiteral("ix_login_log_day"))) << Text.toStdString();
}

TEST_P(SchemaTest, TablesCarryTheColumnsOtherProgramsRelyOn)
{
    const std::pair<const char*, QStringList> Expected[] = {
        {"t_customer",
         {QStringLiteral("No"), QStringLiteral("OperID"), QStringLiteral("BOperID"),
          QStringLiteral("TradeGoods"), QStringLiteral("Moneys"), QStringLiteral("IfTalvero"),
          QStringLiteral("MarketType"), QStringLiteral("qq")}},
        {"t_operator",
         {QStringLiteral("OperID"), QStringLiteral("UpOperID"), QStringLiteral("VipEDate"),
          QStringLiteral("BIDAdd"), QStringLiteral("password")}},
        {"t_login_log",
         {QStringLiteral("ID"), QStringLiteral("operid"), QStringLiteral("UpLoginDate"),
          QStringLiteral("DownLoginDate"), QStringLiteral("OnLineTimes")}},
        {"T_ChatRoom", {QStringLiteral("RoomID"), QStringLiteral("CType")}},
        {"t_userrel",
         {QStringLiteral("expertid"), QStringLiteral("custid"), QStringLiteral("GetSms")}},
    };
    for (const auto& [Table, Columns] : Expected) {
        // The table name is lowered because PostgreSQL folds unquoted names to lower case.
        const QSqlRecord R = Db().record(QString::fromLatin1(Table).toLower());
        for (const QString& C : Columns)
            EXPECT_GE(R.indexOf(C), 0) << Table << "." << C.toStdString();
    }
    // Column lengths are checked only on PostgreSQL.
    if (Engine() != TBackOfficeEngine::PostgreSQL)
        return;
    QString Error;
    const TSqlStatement Length{
        QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                       "WHERE table_name = ? AND column_name = ?"),
        {QStringLiteral("t_customer"), QStringLiteral("custname")}};
    EXPECT_EQ(Length.Scalar(Db(), &Error).toInt(), 60);
    QSqlQuery Query;
    // The id has 21 characters; PostgreSQL refuses it as too long for OperID.
    EXPECT_FALSE((TSqlStatement{QStringLiteral("INSERT INTO t_operator (OperID) VALUES (?)"),
                                {QStringLiteral("twenty-one-characters")}}
                      .Exec(Db(), Query, &Error)));
}

TEST_P(SchemaTest, GoodsNamesFollowTheTableOrderAndDropUnknownCodes)
{
    // Three goods across two exchanges, inserted in the order AU, M, CU.
    for (const auto& [Code, Name, Exchange] : {std::tuple{u"AU", u"黄金", u"b-上海"},
                                               {u"M", u"豆粕", u"a-大连"},
                                               {u"CU", u"铜", u"b-上海"}})
        Exec(QStringLiteral("INSERT INTO t_goods (TypeEN, Type, Unit, Belong) VALUES (?, ?, ?, ?)"),
             {QString::fromUtf16(Code), QString::fromUtf16(Name), QStringLiteral("10"),
              QString::fromUtf16(Exchange)});
    // The names follow the table, not the list: AU,M gives 豆粕 first. Codes match whatever their
    // case, unknown codes are dropped, and an empty or all-unknown list gives an empty text.
    const std::pair<const char*, const char*> Cases[] = {
        {"AU,M", "豆粕,黄金"},
        {"cu,xx,au", "黄金,铜"},
        {"", ""},
        {"ZZ", ""},
    };
    for (const auto& [List, Names] : Cases)
        EXPECT_EQ(GoodsCodesToNames(Db(), QString::fromUtf8(List)), QString::fromUtf8(Names))
            << List;
}

TEST_P(SchemaTest, SeedingTwiceAddsNothingTheSecondTime)
{
    TBackOfficeSeeder Seeder(Db(), Engine());
    QString Error;
    const QDate Today(2026, 6, 15);
    ASSERT_EQ(Seeder.SeedDemo(Today, &Error), TBackOfficeSeeder::TResult::Done)
        << Error.toStdString();
    ASSERT_EQ(Seeder.GenerateCustomers(30, 2, 3, Today, &Error), TBackOfficeSeeder::TResult::Done)
        << Error.toStdString();
    const TSqlStatement Count{QStringLiteral("SELECT COUNT(*) FROM t_customer")};
    const int Customers = Count.Scalar(Db(), &Error).toInt();
    // A total of 34 customers after the demo and the generated set.
    EXPECT_EQ(Customers, 34);
    // Both steps see their data already present and add nothing, so the count stays the same.
    EXPECT_EQ(Seeder.SeedDemo(Today, &Error), TBackOfficeSeeder::TResult::AlreadyPresent);
    EXPECT_EQ(Seeder.GenerateCustomers(30, 2, 3, Today, &Error),
              TBackOfficeSeeder::TResult::AlreadyPresent);
    EXPECT_EQ(Count.Scalar(Db(), &Error).toInt(), Customers);
    const TSqlStatement Logins{QStringLiteral("SELECT COUNT(*) FROM t_login_log WHERE operid = ?"),
                               {QStringLiteral("000030")}};
    EXPECT_EQ(Logins.Scalar(Db(), &Error).toInt(), 3);
    // Generated dates are whole "yyyy-MM-dd hh:mm:ss" texts on SQLite, so day bounds compare.
    const TSqlStatement Later{QStringLiteral("SELECT COUNT(*) FROM t_customer WHERE RegDate > ?"),
                              {QStringLiteral("2026-06-15 00:00:00")}};
    // No customer is registered after the start of Today, since dates are compared as full text.
    EXPECT_EQ(Later.Scalar(Db(), &Error).toInt(), 0);
}

QUILLON_BACKOFFICE_ENGINES(SchemaTest);

} // namespace
} // namespace quillon::test
