/*
 * Tests the login log store over the customer fixture's data. It counts and lists one account's
 * login periods within optional day bounds, and it charts distinct customers per day for a viewer
 * and owner. A nullopt bound leaves that side open, and an unknown account gives 0 and an empty
 * list.
 */
#include "CustomerFixture.h"

#include "backoffice/TLoginLogStore.h"

namespace quillon::test {
namespace {

using LoginLogTest = CustomerTest;

TEST_P(LoginLogTest, PeriodsCountForTheDayTheyBegan)
{
    TLoginLogStore Log(Db(), Engine());
    QString Error;
    const QDate Mar10(2026, 3, 10);
    // ca's one period runs from 23:30 on the 10th to 00:30 on the 11th. Only a range covering the
    // 10th finds it, and the period reports 60 minutes.
    EXPECT_EQ(Log.Count(QStringLiteral("ca"), std::nullopt, std::nullopt, &Error), 1);
    EXPECT_EQ(Log.Count(QStringLiteral("ca"), Mar10, Mar10, &Error), 1);
    EXPECT_EQ(Log.Count(QStringLiteral("ca"), Mar10.addDays(1), Mar10.addDays(1), &Error), 0);
    EXPECT_EQ(Log.Count(QStringLiteral("nobody"), std::nullopt, std::nullopt, &Error), 0);
    EXPECT_TRUE(
        Log.Periods(QStringLiteral("nobody"), std::nullopt, std::nullopt, &Error).isEmpty());

    const QList<TLoginPeriod> Periods = Log.Periods(QStringLiteral("ca"), Mar10, Mar10, &Error);
    ASSERT_EQ(Periods.size(), 1) << Error.toStdString();
    EXPECT_EQ(Periods[0].OperName, QStringLiteral("甲"));
    EXPECT_EQ(Periods[0].Minutes, 60);
    EXPECT_EQ(Periods[0].Up, QDateTime(Mar10, QTime(23, 30)));
    EXPECT_EQ(Periods[0].Down, QDateTime(Mar10.addDays(1), QTime(0, 30)));
}

TEST_P(LoginLogTest, ChartCountsACustomerOncePerDayWithinTheViewersShare)
{
    const QString Log = QStringLiteral("INSERT INTO t_login_log (operid, UpLoginDate, "
                                       "DownLoginDate, OnLineTimes) VALUES (?, ?, ?, ?)");
    // ca's three logins on the 12th count once, and cc makes 2. kefu01 adds nothing to the count.
    // Days with no customer are left out, as the guwen01 chart has no 0311.
    for (const char* Up : {"2026-03-12 08:00:00", "2026-03-12 13:00:00", "2026-03-12 21:00:00"})
        Exec(Log, {QStringLiteral("ca"), QString::fromLatin1(Up), QString::fromLatin1(Up), 5});
    Exec(Log, {QStringLiteral("cc"), QStringLiteral("2026-03-12 09:00:00"),
               QStringLiteral("2026-03-12 09:30:00"), 30});
    // Accounts without a customer record are not customers on the chart.
    Exec(Log, {QStringLiteral("kefu01"), QStringLiteral("2026-03-12 09:00:00"),
               QStringLiteral("2026-03-12 09:30:00"), 30});
    TLoginLogStore Store(Db(), Engine());
    QString Error;
    auto Chart = [&](const TBackOfficeViewer& V, const QString& Owner) {
        QStringList R;
        for (const TDayCount& D :
             Store.CustomersPerDay(V, Owner, QDate(2026, 3, 10), QDate(2026, 3, 12), &Error))
            R << QStringLiteral("%1=%2").arg(D.Day.toString(QStringLiteral("MMdd"))).arg(D.Count);
        return R.join(QLatin1Char(' '));
    };
    EXPECT_EQ(Chart(Admin(), QString()), QStringLiteral("0310=1 0311=1 0312=2"))
        << Error.toStdString();
    EXPECT_EQ(Chart(Viewer("kefu01", 3, "D01"), QString()), QStringLiteral("0310=1 0311=1 0312=2"));
    EXPECT_EQ(Chart(Viewer("guwen01", 4, "D01"), QString()), QStringLiteral("0310=1 0312=1"));
    // A non-empty owner narrows the count further, to one customer on the 12th.
    EXPECT_EQ(Chart(Admin(), QStringLiteral("kefu01")), QStringLiteral("0312=1"));
}

QUILLON_BACKOFFICE_ENGINES(LoginLogTest);

} // namespace
} // namespace quillon::test
