/*
 * Checks that a connection opened with a one-second time limit gives up instead of waiting. SetUp
 * seeds department D01 with two accounts and opens that limited connection beside the fixture's
 * own. Hold makes the fixture's connection keep the locks the writes need, until an explicit
 * COMMIT. Each write through the limited connection must then fail within seconds, with the Busy
 * text followed by a reason. A settings test covers the limit's default of 15 and how the ini
 * value is read.
 */
#include "BackOfficeFixture.h"

#include "backoffice/TCustomerStore.h"
#include "backoffice/TSmsQuotaStore.h"
#include "backoffice/TSqlStatement.h"
#include "core/TIniFile.h"

#include <QElapsedTimer>

namespace quillon::test {
namespace {

// Expected start of the error message when a lock wait runs out.
const QString Busy =
    QStringLiteral("要读写的数据正被其他用户占用，等待超时，操作已取消，请稍后重试。");

// Another member of staff holds the department's row (on SQLite: the database's write lock)
// and does not let go; a connection with a one-second limit gives up and says why.
class TimeLimitTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName, SmsNum) VALUES ('D01', '上海', "
                            "1000)"));
        Exec(QStringLiteral(
            "INSERT INTO t_operator (OperID, OperName, Type, DeptID, SmsNum) "
            "VALUES ('kefu01', '客服', 3, 'D01', 0), ('kehu01', '客户', 1, 'D01', 0)"));
        // Copies the fixture's settings and changes only the time limit.
        TBackOfficeSettings S = Settings();
        S.TimeoutSeconds = 1;
        QString Error;
        ASSERT_TRUE(Limited.Open(S, QString(), &Error)) << Error.toStdString();
    }

    // On SQLite, BEGIN IMMEDIATE takes the database's write lock. Elsewhere every row of T_Dept
    // and t_operator is locked FOR UPDATE. Both stay held until the caller runs COMMIT.
    void Hold()
    {
        if (Engine() == TBackOfficeEngine::SQLite) {
            Exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            Exec(QStringLiteral("BEGIN"));
            Exec(QStringLiteral("SELECT * FROM T_Dept FOR UPDATE"));
            Exec(QStringLiteral("SELECT * FROM t_operator FOR UPDATE"));
        }
    }

    TBackOfficeDatabase Limited;
};

TEST_P(TimeLimitTest, WritesWaitingForHeldRowsGiveUpWithTheReason)
{
    Hold();
    TSmsQuotaStore Quota(Limited.Database(), Limited.Engine());
    TCustomerStore Customers(Limited.Database(), Limited.Engine());
    // Three writes that each need a held lock: an allocation, a department top-up and a new
    // customer for kehu01.
    const std::pair<const char*, std::function<bool(QString*)>> Writes[] = {
        {"allocation",
         [&](QString* Error) {
             TSmsCharge C{0, QDateTime::currentDateTime(), QStringLiteral("kefu01"), 10, QString()};
             return Quota.Allocate(C, Error) == TSmsSaveResult::Saved;
         }},
        {"department top-up",
         [&](QString* Error) {
             TSmsCharge C{0, QDateTime::currentDateTime(), QStringLiteral("D01"), 10, QString()};
             return Quota.SaveDeptTopUp(C, Error);
         }},
        {"new customer", [&](QString* Error) {
             return Customers
                 .SaveCustomer(0, {{QStringLiteral("OperID"), QStringLiteral("kehu01")}}, Error)
                 .has_value();
         }}};
    for (const auto& [Name, Write] : Writes) {
        SCOPED_TRACE(Name);
        QString Error;
        QElapsedTimer Clock;
        Clock.start();
        EXPECT_FALSE(Write(&Error));
        // Five seconds leaves room above the one-second limit but fails a write that waits
        // indefinitely.
        EXPECT_LT(Clock.elapsed(), 5000);
        EXPECT_TRUE(Error.startsWith(Busy)) << Error.toStdString();
        EXPECT_TRUE(Error.contains(QStringLiteral("（原因："))) << Error.toStdString();
    }
    // After the locks are released, the same limited connection must still work.
    Exec(QStringLiteral("COMMIT"));
    // The same connection goes on working once the rows are free.
    TSmsCharge C{0, QDateTime::currentDateTime(), QStringLiteral("kefu01"), 10, QString()};
    QString Error;
    EXPECT_EQ(Quota.Allocate(C, &Error), TSmsSaveResult::Saved) << Error.toStdString();
}

TEST_P(TimeLimitTest, AStatementRunningPastTheLimitIsCancelled)
{
    if (Engine() != TBackOfficeEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite limits only the wait for locks";
    QString Error;
    bool Ok = true;
    // Five seconds of sleep exceeds the one-second limit, so the server cancels the statement and
    // Ok turns false.
    TSqlStatement(QStringLiteral("SELECT pg_sleep(5)")).Scalar(Limited.Database(), &Error, &Ok);
    EXPECT_FALSE(Ok);
    EXPECT_TRUE(Error.startsWith(QStringLiteral("后台数据库在限定时间内没有完成本次操作")))
        << Error.toStdString();
}

TEST(BackOfficeSettingsTest, TheTimeLimitIsASettingOfFifteenSecondsByDefault)
{
    EXPECT_EQ(TBackOfficeSettings().TimeoutSeconds, 15);
    TempDir Dir;
    const QString File = Dir.file(QStringLiteral("TVOption.ini"));
    // An empty value keeps the default of 15, 40 is taken as is, 0 stays 0, and -3 is read as 0.
    const std::pair<const char*, int> Cases[] = {{"", 15}, {"40", 40}, {"0", 0}, {"-3", 0}};
    for (const auto& [Text, Seconds] : Cases) {
        {
            TIniFile Ini(File);
            Ini.WriteString(QStringLiteral("BackOffice"), QStringLiteral("Timeout"),
                            QString::fromLatin1(Text));
            ASSERT_TRUE(Ini.UpdateFile());
        }
        EXPECT_EQ(TBackOfficeSettings::Load(TIniFile(File)).TimeoutSeconds, Seconds) << Text;
    }
}

QUILLON_BACKOFFICE_ENGINES(TimeLimitTest);

} // namespace
} // namespace quillon::test
