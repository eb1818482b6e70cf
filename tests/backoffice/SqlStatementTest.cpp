#include "backoffice/TSqlStatement.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

TEST(SqlStatementTest, AnInsertGivesBackItsKeyInEachEnginesOwnWords)
{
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
    EXPECT_FALSE(TSqlStatement(QStringLiteral("SELECT 1")).Exec(QSqlDatabase(), Query, &Error));
    EXPECT_FALSE(Error.isEmpty());
}

} // namespace
} // namespace quillon::test
