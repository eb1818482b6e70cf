/*
 * Checks the back-office link end to end: an account inserted into a fresh database reaches the
 * dev server's data, and a login through the server is written back. The database is created,
 * seeded and closed, then opened again by TDevBackOffice, which merges its accounts into the
 * sample data and watches the server for logins.
 */
#include "WireClient.h"

#include "backoffice/TBackOfficeDatabase.h"
#include "backoffice/TBackOfficeSchema.h"
#include "backoffice/TBackOfficeSeeder.h"
#include "backoffice/TSqlStatement.h"
#include "devserver/TDevBackOffice.h"
#include "devserver/TDevServer.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// Staff add an account in the back office; the server lets it log in and logs its period.
TEST(DevBackOffice, AccountsComeFromTheDatabaseAndLoginPeriodsGoBack)
{
    TempDir Dir;
    TBackOfficeSettings Settings;
    Settings.Database = Dir.file(QStringLiteral("bo.db"));
    QString Error;
    {
        TBackOfficeDatabase Db;
        ASSERT_TRUE(Db.Open(Settings, QString(), &Error, true)) << Error.toStdString();
        ASSERT_EQ(TBackOfficeSchema::Create(Db.Database(), Db.Engine(), &Error),
                  TBackOfficeSchema::TResult::Created);
        ASSERT_EQ(TBackOfficeSeeder(Db.Database(), Db.Engine()).SeedDemo(QDate(2026, 3, 1), &Error),
                  TBackOfficeSeeder::TResult::Done);
        QSqlQuery Q;
        // newbie is a type 1 operator, in use, with password pw1; it is not in the sample JSON, so
        // finding it after the merge shows it came from the database.
        ASSERT_TRUE(
            (TSqlStatement(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, "
                                          "DeptID, UseFlag, password) VALUES (?, ?, ?, ?, ?, ?)"),
                           {QStringLiteral("newbie"), QStringLiteral("新客户"), 1,
                            QStringLiteral("D01"), true, QStringLiteral("pw1")})
                 .Exec(Db.Database(), Q, &Error)))
            << Error.toStdString();
    }
    auto Data = TDevData::LoadFromFile(
        QStringLiteral(QUILLON_TEST_SOURCE_DIR "/devserver/sample-data.json"), Error);
    ASSERT_TRUE(Data) << Error.toStdString();
    TDevBackOffice BackOffice;
    ASSERT_TRUE(BackOffice.Open(Settings, QString(), Error)) << Error.toStdString();
    ASSERT_TRUE(BackOffice.MergeInto(*Data, Error)) << Error.toStdString();
    ASSERT_NE(Data->FindAccount(QStringLiteral("newbie")), nullptr);
    EXPECT_TRUE(Data->FindAccount(QStringLiteral("kehu04"))->Barred);
    TDevServer Server(std::move(*Data));
    // Watch is set up before the server listens, so the logins below are seen by the back office.
    BackOffice.Watch(Server);
    ASSERT_TRUE(Server.Listen(QHostAddress::LocalHost, 0, Error)) << Error.toStdString();
    {
        WireClient Client(Server.Port());
        ASSERT_TRUE(Client.Connect());
        // Each client lives in its own scope; leaving it closes the connection, which ends that
        // login period.
        EXPECT_NE(Client.Login(QStringLiteral("newbie"), QStringLiteral("wrong")), 0);
    }
    {
        WireClient Client(Server.Port());
        ASSERT_TRUE(Client.Connect());
        EXPECT_EQ(Client.Login(QStringLiteral("newbie"), QStringLiteral("pw1")), 0);
    }
    TBackOfficeDatabase Db;
    ASSERT_TRUE(Db.Open(Settings, QString(), &Error));
    const TSqlStatement Closed(QStringLiteral("SELECT COUNT(*) FROM t_login_log WHERE operid = ? "
                                              "AND DownLoginDate IS NOT NULL"),
                               {QStringLiteral("newbie")});
    // Closing the period happens asynchronously, so the count of closed rows is polled for up to
    // WaitMs.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Closed.Scalar(Db.Database(), &Error).toInt() == 1; }, WaitMs))
        << Error.toStdString();
    const TSqlStatement Times(QStringLiteral("SELECT logintimes FROM t_operator WHERE OperID = ?"),
                              {QStringLiteral("newbie")});
    // logintimes is 1: the wrong-password attempt did not count as a login.
    EXPECT_EQ(Times.Scalar(Db.Database(), &Error).toInt(), 1);
}

} // namespace
} // namespace quillon::test
