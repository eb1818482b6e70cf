/*
 * Checks the expert store against a small seeded database. It covers listing expert records for a
 * viewer and a filter, offering accounts for new records, and reading and saving the relations
 * between experts and other accounts together with their SMS flag. SetUp seeds t_operator,
 * t_expert and t_userrel. Each test builds a TExpertStore on the fixture's database and engine and
 * compares its results as joined text, so one string shows both membership and order.
 */
#include "BackOfficeFixture.h"

#include "backoffice/TExpertStore.h"
#include "backoffice/TSqlStatement.h"

namespace quillon::test {
namespace {

// Department D01: experts e1 (with a record) and e2 (without), customers c1 and c2, advisor
// a1. D02: expert e9 with a record. One record names an account that no longer exists.
class ExpertStoreTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // Nothing is inserted when the base fixture skipped this engine or already failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each tuple is id, name, type and department. k1 is the account behind the Kefu viewer
        // below.
        const std::tuple<const char*, const char*, int, const char*> Accounts[] = {
            {"e1", "王金山", 2, "D01"},  {"e2", "李德明", 2, "D01"}, {"c1", "张三", 1, "D01"},
            {"c2", "李四", 1, "D01"},    {"a1", "赵财富", 4, "D01"}, {"k1", "客服", 3, "D01"},
            {"e9", "北京专家", 2, "D02"}};
        for (const auto& [Id, Name, Type, Dept] : Accounts)
            Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID) "
                                "VALUES (?, ?, ?, ?)"),
                 {QString::fromLatin1(Id), QString::fromUtf8(Name), Type,
                  QString::fromLatin1(Dept)});
        // "gone" has no t_operator row. e9 stores its goods in lowercase while e1 stores "AU,CU".
        // The third bound value repeats the operid, so ExpName equals the operid.
        const std::tuple<const char*, const char*, int, const char*, const char*> Experts[] = {
            {"e1", "D01", 0, "AU,CU", "2026-03-01 00:00:00"},
            {"gone", "D01", 2, "RB", "2026-03-02 00:00:00"},
            {"e9", "D02", 1, "au", "2026-03-03 00:00:00"}};
        for (const auto& [Oper, Dept, Method, Goods, Reg] : Experts)
            Exec(QStringLiteral("INSERT INTO t_expert (operid, DeptID, ExpName, TradeMethod, "
                                "TradeGoods, RegDate) VALUES (?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(Oper), QString::fromLatin1(Dept), QString::fromLatin1(Oper),
                  Method, QString::fromLatin1(Goods), QString::fromLatin1(Reg)});
        // e1 is related to c1 with GetSms 1 and to a1 with 0, and e2 to c1 with 0. c2 has no
        // relation.
        Exec(QStringLiteral("INSERT INTO t_userrel (expertid, custid, GetSms) VALUES "
                            "('e1', 'c1', 1), ('e1', 'a1', 0), ('e2', 'c1', 0)"));
    }

    // Renders each listed row as OperID:OperName, space-joined, so a record without an account
    // appears as "gone:". A reported error fails the test without stopping it. The default filter
    // is empty.
    QString Listed(const TBackOfficeViewer& V, const TExpertFilter& F = {})
    {
        QString Error;
        QStringList R;
        for (const TExpertRow& Row : TExpertStore(Db(), Engine()).List(V, F, &Error))
            R << Row.OperID + QLatin1Char(':') + Row.OperName;
        EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
        return R.join(QLatin1Char(' '));
    }
    // Prefixes each caption with "[x] " or "[ ] " so that tick state and caption are compared in
    // one list.
    static QStringList Lines(const QList<TRelationItem>& Items)
    {
        QStringList R;
        for (const TRelationItem& I : Items)
            R << (I.Related ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + I.Caption();
        return R;
    }
    // Viewer k1, type 3, department D01.
    TBackOfficeViewer Kefu{QStringLiteral("k1"), 3, QStringLiteral("D01")};
};

TEST_P(ExpertStoreTest, ListsTheDepartmentsRecordsEvenWithoutTheirAccount)
{
    // Kefu sees only D01 records, so e9 is absent.
    EXPECT_EQ(Listed(Kefu), QStringLiteral("gone: e1:王金山"));
    // The viewer named admin, with type 99 and no department, sees records of every department.
    EXPECT_EQ(Listed({QStringLiteral("admin"), 99, QString()}),
              QStringLiteral("gone: e1:王金山 e9:北京专家"));
    // Applies a setter to a default TExpertFilter, so each case differs from the empty filter in
    // exactly one field.
    const auto F = [](auto Set) {
        TExpertFilter Filter;
        Set(Filter);
        return Filter;
    };
    // A name padded with spaces still finds e1, and a bare "%" finds nothing, so it is not taken
    // as a wildcard. Goods match regardless of case ("cu" finds "AU,CU"). A comma list finds
    // records holding any listed good. Kefu's DeptID is ignored.
    const std::pair<TExpertFilter, const char*> Cases[] = {
        {F([](auto& f) { f.NickName = QStringLiteral(" 王 "); }), "e1:王金山"},
        {F([](auto& f) { f.NickName = QStringLiteral("%"); }), ""},
        {F([](auto& f) { f.TradeMethod = 2; }), "gone:"},
        {F([](auto& f) { f.Goods = QStringLiteral("cu"); }), "e1:王金山"},
        {F([](auto& f) { f.Goods = QStringLiteral("AU,RB"); }), "gone: e1:王金山"},
        // The department box is the administrator's alone.
        {F([](auto& f) { f.DeptID = QStringLiteral("D02"); }), "gone: e1:王金山"},
    };
    // Expected is streamed into the failure message to name the failing case.
    for (const auto& [Filter, Expected] : Cases)
        EXPECT_EQ(Listed(Kefu, Filter), QString::fromUtf8(Expected)) << Expected;
    TExpertFilter Dept;
    Dept.DeptID = QStringLiteral("D02");
    // The same D02 box does narrow the list for admin.
    EXPECT_EQ(Listed({QStringLiteral("admin"), 99, QString()}, Dept),
              QStringLiteral("e9:北京专家"));

    QString Error;
    // Only e2 is offered: e1 already has a record, and e9 has one too and sits in D02.
    const auto Candidates = TExpertStore(Db(), Engine()).Candidates(Kefu, &Error);
    ASSERT_EQ(Candidates.size(), 1);
    EXPECT_EQ(Candidates[0].first, QStringLiteral("e2"));
}

TEST_P(ExpertStoreTest, RelationEditorsTickRelatedAccountsAndSavingClearsSubscriptions)
{
    TExpertStore Store(Db(), Engine());
    QString Error;
    // Both experts are ticked because both relate to c1. The caption's subscription marker follows
    // each row's GetSms.
    EXPECT_EQ(Lines(Store.ExpertsOf(QStringLiteral("c1"), &Error)),
              (QStringList{QStringLiteral("[x] 王金山（e1）【已经订阅短信指令】"),
                           QStringLiteral("[x] 李德明（e2）【没有订阅短信指令】")}));
    // Unrelated c2 is listed unticked. The marker reflects e1's GetSms for c1 (1) and a1 (0).
    EXPECT_EQ(Lines(Store.AccountsOf(QStringLiteral("e1"), &Error)),
              (QStringList{QStringLiteral("[x] 张三（c1）【已经订阅短信指令】"),
                           QStringLiteral("[ ] 李四（c2）【没有订阅短信指令】"),
                           QStringLiteral("[x] 赵财富（a1）【没有订阅短信指令】")}));
    // Only related accounts with GetSms 1 are subscribers, so a1 is left out.
    EXPECT_EQ(Store.Subscribers(QStringLiteral("e1"), &Error),
              (QList<std::pair<QString, QString>>{{QStringLiteral("c1"), QStringLiteral("张三")}}));

    // Saving replaces e1's whole relation set. a1 drops out, and c1's subscription is reset to 0
    // even though c1 stays related.
    ASSERT_TRUE(Store.SaveAccountsOf(QStringLiteral("e1"),
                                     {QStringLiteral("c1"), QStringLiteral("c2")}, &Error))
        << Error.toStdString();
    EXPECT_EQ(Lines(Store.AccountsOf(QStringLiteral("e1"), &Error)),
              (QStringList{QStringLiteral("[x] 张三（c1）【没有订阅短信指令】"),
                           QStringLiteral("[x] 李四（c2）【没有订阅短信指令】"),
                           QStringLiteral("[ ] 赵财富（a1）【没有订阅短信指令】")}));
    EXPECT_TRUE(Store.Subscribers(QStringLiteral("e1"), &Error).isEmpty());

    // SaveExpertsOf("c2", {}) removes the e1-c2 row just added while leaving c1's rows and their
    // flags alone.
    ASSERT_TRUE(Store.SetGetSms(QStringLiteral("e2"), QStringLiteral("c1"), true, &Error));
    ASSERT_TRUE(Store.SaveExpertsOf(QStringLiteral("c2"), {}, &Error));
    // e1 keeps the 0 from the earlier save, and e2 shows the flag set just above.
    EXPECT_EQ(Lines(Store.ExpertsOf(QStringLiteral("c1"), &Error)),
              (QStringList{QStringLiteral("[x] 王金山（e1）【没有订阅短信指令】"),
                           QStringLiteral("[x] 李德明（e2）【已经订阅短信指令】")}));
    // Checked straight in t_userrel, not through the store.
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_userrel WHERE custid = 'c2'"))
                  .Scalar(Db(), &Error)
                  .toInt(),
              0);
}

// Instantiates the parameterized tests above for the back-office engines, which Engine() reports
// on each run.
QUILLON_BACKOFFICE_ENGINES(ExpertStoreTest);

} // namespace
} // namespace quillon::test
