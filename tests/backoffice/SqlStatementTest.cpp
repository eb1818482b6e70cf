/*
 * Checks SQL text built per engine without needing a server. It compares the insert-returning
 * wording for each engine and checks that a statement on a connection that never opened fails with
 * a message. It also checks that statements generated for SQL Server contain none of a list of
 * SQLite-only constructs and bind one value per placeholder.
 */
#include "backoffice/GoodsCondition.h"
#include "backoffice/TCustomerQuery.h"
#include "backoffice/TLoginLogStore.h"
#include "backoffice/TSqlStatement.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

TEST(SqlStatementTest, AnInsertGivesBackItsKeyInEachEnginesOwnWords)
{
    // SQL Server returns the new key through OUTPUT INSERTED placed before VALUES, while
    // PostgreSQL and SQLite append RETURNING.
    const struct
    {
        TBackOfficeEngine Engine;
        const char* Text;
    } Cases[] = {
        {TBackOfficeEngine::SqlServer,
         "INSERT INTO t_custtrace (CustNo, tracecont) OUTPUT INSERTED.No VALUES (?, ?)"},
        {TBackOfficeEngine::PostgreSQL,
         "INSERT INTO t_custtrace (CustNo, tracecont) VALUES (?, ?) RETURNING No"},
        {TBackOfficeEngine::SQLite,
         "INSERT INTO t_custtrace (CustNo, tracecont) VALUES (?, ?) RETURNING No"},
    };
    // The text containing quotes must travel unchanged as a bound value and never appear in the
    // statement text.
    const QVariantList Values = {7, QStringLiteral("'; DROP TABLE t_customer;--")};
    for (const auto& C : Cases) {
        const TSqlStatement S = InsertReturning(
            C.Engine, QStringLiteral("t_custtrace"),
            {QStringLiteral("CustNo"), QStringLiteral("tracecont")}, Values, QStringLiteral("No"));
        EXPECT_EQ(S.Text, QString::fromLatin1(C.Text));
        EXPECT_EQ(S.Values, Values);
    }
}

TEST(SqlStatementTest, AStatementOnAConnectionThatNeverOpenedFailsWithAReason)
{
    QSqlQuery Query;
    QString Error;
    // A default-constructed QSqlDatabase names no open connection, so Exec must fail and fill
    // Error.
    EXPECT_FALSE(TSqlStatement(QStringLiteral("SELECT 1")).Exec(QSqlDatabase(), Query, &Error));
    EXPECT_FALSE(Error.isEmpty());
}

// No SQL Server runs here, so its statements are checked as text: none may use what only
// SQLite speaks (the list search, the state columns and the login chart once did), and each
// still binds one value per mark.
TEST(SqlStatementTest, SqlServerStatementsSpeakOnlyItsOwnDialect)
{
    // The filter's "IF, cu" list must pass SetFilter before Page and Record can build their
    // statements.
    TCustomerQuery Customers(TBackOfficeEngine::SqlServer,
                             TBackOfficeViewer{QStringLiteral("k1"), 3, QStringLiteral("D01")});
    TCustomerFilter Filter;
    Filter.Goods = QStringLiteral("IF, cu");
    QString Error;
    ASSERT_TRUE(Customers.SetFilter(Filter, &Error)) << Error.toStdString();
    const TLoginLogStore Logins(QSqlDatabase(), TBackOfficeEngine::SqlServer);
    const std::pair<const char*, TSqlStatement> Statements[] = {
        {"goods condition",
         GoodsCondition(TBackOfficeEngine::SqlServer, QStringLiteral("e.TradeGoods"),
                        QStringLiteral("IF cu"))},
        {"customer page", Customers.Page(400, 200)},
        {"customer record", Customers.Record(7)},
        {"login chart", Logins.CustomersPerDayStatement(
                            TBackOfficeViewer{QStringLiteral("w1"), 4, QStringLiteral("D01")},
                            QString(), QDate(2026, 3, 1), QDate(2026, 3, 31))}};
    const char* const SqliteOnly[] = {"instr(",  "||",        "substr(",
                                      " LIMIT ", "RETURNING", "WHEN c.IfTalvero THEN"};
    for (const auto& [Name, S] : Statements) {
        SCOPED_TRACE(Name);
        for (const char* Word : SqliteOnly)
            EXPECT_FALSE(S.Text.contains(QLatin1String(Word), Qt::CaseInsensitive))
                << Word << " in " << S.Text.toStdString();
        // One bound value per '?' keeps the placeholders and the values aligned.
        EXPECT_EQ(S.Text.count(QLatin1Char('?')), S.Values.size()) << S.Text.toStdString();
    }
    const TSqlStatement Goods = Statements[0].second;
    // "IF cu" becomes two bound values, each searched with its own CHARINDEX.
    EXPECT_EQ(Goods.Text.count(QStringLiteral("CHARINDEX(")), 2);
    EXPECT_EQ(Goods.Values, (QVariantList{QStringLiteral("IF"), QStringLiteral("cu")}));
    // The login chart groups its rows by day with SQL Server's date cast.
    EXPECT_TRUE(Statements[3].second.Text.contains(QStringLiteral("CAST(l.UpLoginDate AS date)")));
}

} // namespace
} // namespace quillon::test
