#include "BackOfficeFixture.h"

#include "backoffice/TBackOfficeSchema.h"
#include "backoffice/TSqlStatement.h"
#include "support/LocalPostgres.h"

namespace quillon::test {

void BackOfficeTest::SetUp()
{
    if (Engine() == TBackOfficeEngine::PostgreSQL) {
        LocalPostgres& Pg = LocalPostgres::Instance();
        if (Pg.BinariesMissing())
            GTEST_SKIP() << Pg.Reason().toStdString();
        ASSERT_TRUE(Pg.Available()) << Pg.Reason().toStdString();
        QString Error;
        FSettings.Engine = TBackOfficeEngine::PostgreSQL;
        FSettings.Host = QStringLiteral("127.0.0.1");
        FSettings.Port = Pg.Port();
        FSettings.User = Pg.User();
        FSettings.Database = Pg.CreateDatabase(&Error);
        ASSERT_FALSE(FSettings.Database.isEmpty()) << Error.toStdString();
    } else {
        FSettings.Engine = TBackOfficeEngine::SQLite;
        FSettings.Database = FDir.file(QStringLiteral("backoffice.db"));
    }
    QString Error;
    ASSERT_TRUE(FDatabase.Open(FSettings, QString(), &Error, true)) << Error.toStdString();
    ASSERT_EQ(TBackOfficeSchema::Create(Db(), Engine(), &Error),
              TBackOfficeSchema::TResult::Created)
        << Error.toStdString();
}

void BackOfficeTest::Exec(const QString& Sql, const QVariantList& Values)
{
    QSqlQuery Query;
    QString Error;
    ASSERT_TRUE((TSqlStatement{Sql, Values}.Exec(Db(), Query, &Error)))
        << Error.toStdString() << " in " << Sql.toStdString();
}

std::string EngineName(const ::testing::TestParamInfo<TBackOfficeEngine>& Info)
{
    return Info.param == TBackOfficeEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

} // namespace quillon::test
