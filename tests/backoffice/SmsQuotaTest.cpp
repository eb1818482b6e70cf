/*
 * Exercises TSmsQuotaStore on each back-office engine the suite is instantiated for. SetUp seeds
 * departments D01 and D02 with a quota of 1000 each and four accounts, then allocates 500 and 300
 * inside D01 and 900 inside D02. The tests cover allocations stopping at the department's quota,
 * top-ups raising it while deletions leave balances alone, the log's order, racing connections,
 * refused quantities of zero or less, a repeatable-read server default and department saves.
 * Balances are read straight from the SmsNum columns, so the store's figures are checked against
 * what is stored.
 */
#include "BackOfficeFixture.h"

#include "backoffice/TDeptStore.h"
#include "backoffice/TSmsQuotaStore.h"
#include "backoffice/TSqlStatement.h"

#include <QElapsedTimer>
#include <QThread>
#include <barrier>
#include <thread>

namespace quillon::test {
namespace {

// Department D01 holds a quota of 1000 of which 800 went to its accounts; D02's allocations
// must not count against D01.
class SmsQuotaTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // The base fixture may have skipped this engine or failed to open it; seeding without a
        // database would only add failures on top.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* Dept : {"D01", "D02"})
            Exec(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName, SmsNum) VALUES (?, ?, ?)"),
                 {QString::fromLatin1(Dept), QStringLiteral("部门") + QLatin1String(Dept), 1000});
        // Three accounts in D01 and one in D02, all of type 3 and starting at a balance of 0.
        for (const auto& [Id, Dept] : {std::pair{"kefu01", "D01"},
                                       {"guwen01", "D01"},
                                       {"guwen02", "D01"},
                                       {"kefu02", "D02"}})
            Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID, SmsNum) "
                                "VALUES (?, ?, 3, ?, 0)"),
                 {QString::fromLatin1(Id), QString::fromLatin1(Id), QString::fromLatin1(Dept)});
        // After these three calls D01 has 500 + 300 = 800 handed out, which leaves 200. D02's 900
        // sits in another department and must not reduce D01's 200.
        ASSERT_EQ(Allocate("kefu01", 500), TSmsSaveResult::Saved);
        ASSERT_EQ(Allocate("guwen01", 300), TSmsSaveResult::Saved);
        ASSERT_EQ(Allocate("kefu02", 900), TSmsSaveResult::Saved);
    }

    // Builds a charge with PID 0 and a fixed time, then allocates through the given store or a
    // fresh one. Failed means an error, so it is reported with its message. QuotaExceeded is a
    // valid refusal and is returned for the caller to check.
    TSmsSaveResult Allocate(const char* OperID, int Nums, TSmsQuotaStore* Store = nullptr)
    {
        TSmsQuotaStore Own(Db(), Engine());
        TSmsCharge C{0, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QString::fromLatin1(OperID),
                     Nums, QStringLiteral("备注")};
        QString Error;
        const TSmsSaveResult R = (Store ? *Store : Own).Allocate(C, &Error);
        EXPECT_NE(R, TSmsSaveResult::Failed) << Error.toStdString();
        return R;
    }

    // The table and key names are spliced into the text and only come from Account and Quota; the
    // id is bound as a value. Any error text is dropped.
    int Balance(const char* Table, const char* Key, const QString& Id)
    {
        QString Error;
        return TSqlStatement(QStringLiteral("SELECT SmsNum FROM %1 WHERE %2 = ?")
                                 .arg(QLatin1String(Table), QLatin1String(Key)),
                             {Id})
            .Scalar(Db(), &Error)
            .toInt();
    }
    int Account(const char* Id) { return Balance("t_operator", "OperID", QString::fromLatin1(Id)); }
    int Quota(const char* Dept) { return Balance("T_Dept", "DeptID", QString::fromLatin1(Dept)); }
};

TEST_P(SmsQuotaTest, AllocationsStayWithinTheDepartmentQuota)
{
    TSmsQuotaStore Store(Db(), Engine());
    // 201 is one more than D01's remaining 1000 - 800 = 200. The refusal must leave the balance at
    // 0 and write no allocation record.
    EXPECT_EQ(Allocate("guwen02", 201), TSmsSaveResult::QuotaExceeded);
    EXPECT_EQ(Account("guwen02"), 0);
    EXPECT_TRUE(Store.Allocations(QStringLiteral("guwen02"), nullptr).isEmpty());

    // Exactly 200 fills the quota: 500 + 300 + 200 = 1000 allocated.
    EXPECT_EQ(Allocate("guwen02", 200), TSmsSaveResult::Saved);
    EXPECT_EQ(Account("guwen02"), 200);
    EXPECT_EQ(Store.Allocated(QStringLiteral("D01"), nullptr), 1000);
    EXPECT_EQ(Quota("D01"), 1000); // allocations never lower the quota
    // With nothing left, even a single message is refused and kefu01 keeps its 500.
    EXPECT_EQ(Allocate("kefu01", 1), TSmsSaveResult::QuotaExceeded);
    EXPECT_EQ(Account("kefu01"), 500);

    // An account whose department has no row has no quota.
    Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID) "
                        "VALUES ('lost', 'lost', 3, 'D99')"));
    // No SmsNum is given for this account, and D99 has no T_Dept row to supply a quota.
    EXPECT_EQ(Allocate("lost", 1), TSmsSaveResult::QuotaExceeded);
}

TEST_P(SmsQuotaTest, EveryTopUpSaveAddsItsQuantityAndDeletionsChangeNoBalance)
{
    TSmsQuotaStore Store(Db(), Engine());
    QString Error;
    TSmsCharge TopUp{0, QDateTime(QDate(2026, 3, 2), QTime(10, 0)), QStringLiteral("D01"), 100,
                     QString()};
    // A charge with PID 0 is inserted and gets its new key written back. The quota becomes 1000 +
    // 100 = 1100.
    ASSERT_TRUE(Store.SaveDeptTopUp(TopUp, &Error)) << Error.toStdString();
    ASSERT_NE(TopUp.PID, 0);
    EXPECT_EQ(Quota("D01"), 1100);
    // Saving the same PID again with 150 adds 150 on top (1100 + 150 = 1250) rather than replacing
    // the 100. The record itself is overwritten, so the list holds one top-up showing 150.
    TopUp.INums = 150;
    ASSERT_TRUE(Store.SaveDeptTopUp(TopUp, &Error)) << Error.toStdString();
    EXPECT_EQ(Quota("D01"), 1250);
    const auto List = Store.DeptTopUps(QStringLiteral("D01"), &Error);
    ASSERT_EQ(List.size(), 1);
    EXPECT_EQ(List[0].INums, 150);
    EXPECT_EQ(Quota("D02"), 1000);

    // Deleting the top-up record leaves the quota at 1250.
    ASSERT_TRUE(Store.DeleteDeptTopUp(TopUp.PID, &Error)) << Error.toStdString();
    EXPECT_EQ(Quota("D01"), 1250);
    const auto Allocations = Store.Allocations(QStringLiteral("kefu01"), &Error);
    ASSERT_EQ(Allocations.size(), 1);
    // Deleting kefu01's 500 allocation leaves its balance at 500 while Allocated falls to 800 -
    // 500 = 300. So Allocated sums the allocation records, not the account balances.
    ASSERT_TRUE(Store.DeleteAllocation(Allocations[0].PID, &Error)) << Error.toStdString();
    EXPECT_EQ(Account("kefu01"), 500);
    EXPECT_EQ(Store.Allocated(QStringLiteral("D01"), nullptr), 300);
}

TEST_P(SmsQuotaTest, LogListsTheViewersDepartmentNewestFirst)
{
    TSmsQuotaStore Store(Db(), Engine());
    TSmsCharge Later{0, QDateTime(QDate(2026, 3, 5), QTime(8, 0)), QStringLiteral("guwen02"), 7,
                     QStringLiteral("'; DROP TABLE T_SmsManage_Operator;--")};
    // The remark contains quotes and SQL words; it must come back unchanged, as checked below.
    ASSERT_EQ(Store.Allocate(Later, nullptr), TSmsSaveResult::Saved);
    QStringList Seen;
    // The log is viewed as kefu01 of type 3 in D01. Only D01's records appear, so kefu02's 900 is
    // absent. The two seeded allocations share one time, yet guwen01's later one is expected
    // before kefu01's.
    for (const TSmsCharge& C :
         Store.AllocationLog({QStringLiteral("kefu01"), 3, QStringLiteral("D01")}, nullptr))
        Seen << QStringLiteral("%1:%2").arg(C.Target).arg(C.INums);
    EXPECT_EQ(Seen, (QStringList{QStringLiteral("guwen02:7"), QStringLiteral("guwen01:300"),
                                 QStringLiteral("kefu01:500")}));
    EXPECT_EQ(Store.Allocations(QStringLiteral("guwen02"), nullptr).value(0).IRemark,
              QStringLiteral("'; DROP TABLE T_SmsManage_Operator;--"));
}

// Two members of staff, each on a connection of his own, hand out the last 200 at once.
TEST_P(SmsQuotaTest, TwoConnectionsRacingForTheLastTwoHundredCannotBothWin)
{
    // Repeating the race three times makes a lucky interleaving less likely to let a broken store
    // pass.
    for (int Round = 0; Round < 3; ++Round) {
        // Each thread opens its own connection before the barrier. A thread whose open failed
        // still arrives, so the other is never left waiting, and both Allocate calls start
        // together.
        std::barrier Start(2);
        TSmsSaveResult Results[2] = {TSmsSaveResult::Failed, TSmsSaveResult::Failed};
        QString Errors[2];
        const char* Targets[2] = {"guwen02", "kefu01"};
        auto Run = [&](int I) {
            TBackOfficeDatabase Own;
            const bool Open = Own.Open(Settings(), QString(), &Errors[I]);
            Start.arrive_and_wait();
            if (!Open)
                return;
            TSmsQuotaStore Store(Own.Database(), Own.Engine());
            TSmsCharge C{0, QDateTime::currentDateTime(), QString::fromLatin1(Targets[I]), 200,
                         QString()};
            Results[I] = Store.Allocate(C, &Errors[I]);
        };
        std::thread A(Run, 0);
        std::thread B(Run, 1);
        A.join();
        B.join();
        // Failed is an error, not a refusal; the loser must get QuotaExceeded.
        for (int I = 0; I < 2; ++I)
            ASSERT_NE(Results[I], TSmsSaveResult::Failed) << Errors[I].toStdString();
        // Exactly one of the two 200 requests may win, since only 200 remain.
        EXPECT_EQ(
            int(Results[0] == TSmsSaveResult::Saved) + int(Results[1] == TSmsSaveResult::Saved), 1)
            << "round " << Round;
        TSmsQuotaStore Store(Db(), Engine());
        // Whoever won, D01's allocation records and the three accounts' balances must each total
        // exactly 1000.
        EXPECT_EQ(Store.Allocated(QStringLiteral("D01"), nullptr), 1000);
        EXPECT_EQ(Account("guwen01") + Account("guwen02") + Account("kefu01"), 1000);
        // The next round races for a fresh 200.
        TSmsCharge TopUp{0, QDateTime::currentDateTime(), QStringLiteral("D01"), 200, QString()};
        ASSERT_TRUE(Store.SaveDeptTopUp(TopUp, nullptr));
        // The seeded allocations are 500, 300 and 900, so this removes only the 200 records
        // written during the round. The next three statements put the balances and the quota back
        // to their seeded values.
        Exec(QStringLiteral("DELETE FROM T_SmsManage_Operator WHERE INums = 200"));
        Exec(QStringLiteral("UPDATE t_operator SET SmsNum = 0 WHERE OperID = 'guwen02'"));
        Exec(QStringLiteral("UPDATE t_operator SET SmsNum = 500 WHERE OperID = 'kefu01'"));
        Exec(QStringLiteral("UPDATE T_Dept SET SmsNum = 1000 WHERE DeptID = 'D01'"));
    }
}

// A negative quantity would lower the sum already handed out and so free quota for later
// allocations; zero changes nothing and is no top-up either.
TEST_P(SmsQuotaTest, QuantitiesOfZeroOrLessAreRefusedAndChangeNoBalance)
{
    TSmsQuotaStore Store(Db(), Engine());
    // -500 and 0 each fail both as an allocation and as a top-up, with the same message. The
    // charge's PID stays 0, so no record was written.
    for (int Nums : {-500, 0}) {
        QString Error;
        TSmsCharge C{0, QDateTime::currentDateTime(), QStringLiteral("guwen02"), Nums, QString()};
        EXPECT_EQ(Store.Allocate(C, &Error), TSmsSaveResult::Failed) << Nums;
        EXPECT_EQ(Error, QStringLiteral("充值数量必须大于0！"));
        EXPECT_EQ(C.PID, 0);
        TSmsCharge TopUp{0, QDateTime::currentDateTime(), QStringLiteral("D01"), Nums, QString()};
        Error.clear();
        EXPECT_FALSE(Store.SaveDeptTopUp(TopUp, &Error)) << Nums;
        EXPECT_EQ(Error, QStringLiteral("充值数量必须大于0！"));
    }
    // Nothing moved: still 800 allocated, guwen02 at 0, a quota of 1000 and no top-up records.
    EXPECT_EQ(Store.Allocated(QStringLiteral("D01"), nullptr), 800);
    EXPECT_EQ(Account("guwen02"), 0);
    EXPECT_EQ(Quota("D01"), 1000);
    EXPECT_TRUE(Store.DeptTopUps(QStringLiteral("D01"), nullptr).isEmpty());
    // So the last 200 are still only 200.
    EXPECT_EQ(Allocate("guwen02", 201), TSmsSaveResult::QuotaExceeded);
}

// Both savers start (and, on a stricter server, take their snapshot) while a third holds the
// department's row; each must still count what the other committed while it waited.
TEST_P(SmsQuotaTest, ARepeatableReadServerDefaultDoesNotLetTwoSaversShareTheRemainder)
{
    if (Engine() != TBackOfficeEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite takes the whole database's write lock at the start";
    // The database-wide default only reaches connections opened afterwards, which is why Watch and
    // the savers open new ones. The check below confirms the setting took hold.
    Exec(QStringLiteral("ALTER DATABASE ") + Settings().Database +
         QStringLiteral(" SET default_transaction_isolation = 'repeatable read'"));
    TBackOfficeDatabase Watch;
    QString Error;
    ASSERT_TRUE(Watch.Open(Settings(), QString(), &Error)) << Error.toStdString();
    ASSERT_EQ(TSqlStatement(QStringLiteral("SHOW default_transaction_isolation"))
                  .Scalar(Watch.Database(), &Error)
                  .toString(),
              QStringLiteral("repeatable read"));

    // The fixture's connection locks D01's row inside an open transaction. Both savers then start
    // and block on that row before either can commit.
    ASSERT_TRUE(Db().transaction());
    Exec(QStringLiteral("SELECT SmsNum FROM T_Dept WHERE DeptID = 'D01' FOR UPDATE"));
    TSmsSaveResult Results[2] = {TSmsSaveResult::Failed, TSmsSaveResult::Failed};
    QString Errors[2];
    const char* Targets[2] = {"guwen02", "kefu01"};
    auto Run = [&](int I) {
        TBackOfficeDatabase Own;
        if (!Own.Open(Settings(), QString(), &Errors[I]))
            return;
        TSmsQuotaStore Store(Own.Database(), Own.Engine());
        TSmsCharge C{0, QDateTime::currentDateTime(), QString::fromLatin1(Targets[I]), 200,
                     QString()};
        Results[I] = Store.Allocate(C, &Errors[I]);
    };
    std::thread A(Run, 0);
    std::thread B(Run, 1);
    // The loop polls every 20 ms until two sessions in this database wait on a lock, or 10 s pass.
    // The commit then releases both at once.
    const TSqlStatement Waiting(
        QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                       "AND datname = current_database()"));
    QElapsedTimer Clock;
    Clock.start();
    while (Waiting.Scalar(Watch.Database(), &Error).toInt() < 2 && Clock.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(Db().commit());
    A.join();
    B.join();
    for (int I = 0; I < 2; ++I)
        ASSERT_NE(Results[I], TSmsSaveResult::Failed) << Errors[I].toStdString();
    // Although each started before the other committed, only one may take the 200.
    EXPECT_EQ(int(Results[0] == TSmsSaveResult::Saved) + int(Results[1] == TSmsSaveResult::Saved),
              1);
    EXPECT_EQ(TSmsQuotaStore(Db(), Engine()).Allocated(QStringLiteral("D01"), nullptr), 1000);
}

TEST_P(SmsQuotaTest, DepartmentsAreSavedRenamedAndDeletedWithoutTouchingAccounts)
{
    // Passing an empty first argument to Save creates the department; a second create with the
    // same ID must fail.
    TDeptStore Depts(Db());
    QString Error;
    TDepartment D;
    D.DeptID = QStringLiteral("D03");
    D.DeptName = QStringLiteral("华南'; DROP TABLE T_Dept;--");
    D.DeptEnumModule = QStringLiteral("0,21,9");
    D.ChatRoomNums = 3;
    ASSERT_TRUE(Depts.Save(QString(), D, &Error)) << Error.toStdString();
    EXPECT_FALSE(Depts.Save(QString(), D, &Error)) << "a second D03";
    auto Read = Depts.Find(QStringLiteral("D03"), &Error);
    ASSERT_TRUE(Read);
    EXPECT_EQ(Read->DeptName, D.DeptName);
    // ChatRoomNums was set and comes back as 3. ChatManNums was never set and reads as null, and a
    // new department's quota is 0.
    EXPECT_EQ(Read->ChatRoomNums, QVariant(3));
    EXPECT_TRUE(Read->ChatManNums.isNull());
    EXPECT_EQ(Read->SmsNum, 0);

    // Saving the department's fields never writes its quota.
    auto D01 = Depts.Find(QStringLiteral("D01"), &Error);
    ASSERT_TRUE(D01);
    // The SmsNum of 5 is ignored by Save, so the quota stays at 1000.
    D01->SmsNum = 5;
    D01->DeptName = QStringLiteral("总部");
    ASSERT_TRUE(Depts.Save(QStringLiteral("D01"), *D01, &Error)) << Error.toStdString();
    EXPECT_EQ(Quota("D01"), 1000);

    // Two departments remain after the delete, D02 and D03, while D01's three accounts keep their
    // rows.
    ASSERT_TRUE(Depts.Delete(QStringLiteral("D01"), &Error));
    EXPECT_EQ(Depts.List(&Error).size(), 2);
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_operator WHERE DeptID = 'D01'"))
                  .Scalar(Db(), &Error)
                  .toInt(),
              3);
}

QUILLON_BACKOFFICE_ENGINES(SmsQuotaTest);

} // namespace
} // namespace quillon::test
