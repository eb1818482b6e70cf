/*
 * Tests the operator store against seeded accounts in two departments, plus an expert row and user
 * relations in both directions. Listing checks what a viewer sees and how filter text matches.
 * Deleting checks which relations go, and saving checks which fields are written and kept.
 * WritableBy checks which typed fields survive for a viewer.
 */
#include "BackOfficeFixture.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TOperatorStore.h"
#include "backoffice/TSqlStatement.h"

namespace quillon::test {
namespace {

// Two departments' staff, their customers and an expert with relations both ways.
class OperatorTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Registration dates rise a day per row, so newest-first order reverses this table. kehu%1
        // holds a literal percent sign for the pattern checks.
        const std::tuple<const char*, int, const char*, const char*, const char*> Accounts[] = {
            {"admin", 99, "", "", "2026-01-01 08:00:00"},
            {"kefu01", 3, "D01", "13900000001", "2026-01-02 08:00:00"},
            {"zhuanjia01", 2, "D01", "13700000001", "2026-01-03 08:00:00"},
            {"kehu01", 1, "D01", "13800000001", "2026-01-04 08:00:00"},
            {"kehu%1", 1, "D01", "13800000002", "2026-01-05 08:00:00"},
            {"kefu02", 3, "D02", "13900000002", "2026-01-06 08:00:00"},
            {"boss01", 99, "D01", "", "2026-01-07 08:00:00"},
        };
        for (const auto& [Id, Type, Dept, Mobile, Reg] : Accounts)
            Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID, Mobile1, "
                                "RegDate, UseFlag) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(Id), QString::fromLatin1(Id), Type, QString::fromLatin1(Dept),
                  QString::fromLatin1(Mobile), QString::fromLatin1(Reg), true});
        Exec(QStringLiteral("INSERT INTO t_expert (operid, DeptID, ExpName) "
                            "VALUES ('zhuanjia01', 'D01', '王')"));
        // zhuanjia01 is the expertid in two rows and the custid in one. The other→kehu01 row does
        // not involve it.
        Exec(QStringLiteral("INSERT INTO t_userrel (expertid, custid, GetSms) VALUES "
                            "('zhuanjia01', 'kehu01', 1), ('zhuanjia01', 'kefu01', 0), "
                            "('other', 'zhuanjia01', 0), ('other', 'kehu01', 0)"));
    }

    QString Listed(const TBackOfficeViewer& V, const TOperatorFilter& F = {})
    {
        QString Error;
        QStringList Ids;
        for (const TOperatorRow& Row : TOperatorStore(Db()).List(V, F, &Error))
            Ids << Row.OperID;
        // Listed returns the ids in List's order and fails the test if List set an error.
        EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
        return Ids.join(QLatin1Char(' '));
    }
};

TEST_P(OperatorTest, ViewersSeeTheirDepartmentWithoutAdministratorsNewestFirst)
{
    const TBackOfficeViewer Kefu{QStringLiteral("kefu01"), 3, QStringLiteral("D01")};
    // kefu01, type 3 in D01, sees D01 newest first, without the type 99 boss01 and without D02's
    // kefu02. Admin, with an empty department, sees all seven accounts.
    EXPECT_EQ(Listed(Kefu), QStringLiteral("kehu%1 kehu01 zhuanjia01 kefu01"));
    EXPECT_EQ(Listed({QStringLiteral("admin"), 99, QString()}),
              QStringLiteral("boss01 kefu02 kehu%1 kehu01 zhuanjia01 kefu01 admin"));
    // F applies the given setter to a default filter and returns it.
    const auto F = [](auto Set) {
        TOperatorFilter Filter;
        Set(Filter);
        return Filter;
    };
    // Filter text is trimmed and matched as a substring, with % and _ taken literally, so "kehu%"
    // finds only kehu%1 and "_" finds nothing. The quoted statement is matched as plain text, and
    // the table is still there for later cases. Set fields must all hold, and the viewer's
    // department still applies, so type 3 finds kefu01 but not kefu02.
    const std::pair<TOperatorFilter, const char*> Cases[] = {
        {F([](auto& f) { f.OperID = QStringLiteral(" kehu "); }), "kehu%1 kehu01"},
        {F([](auto& f) { f.OperID = QStringLiteral("kehu%"); }), "kehu%1"},
        {F([](auto& f) { f.OperID = QStringLiteral("_"); }), ""},
        {F([](auto& f) { f.OperID = QStringLiteral("'; DROP TABLE t_operator;--"); }), ""},
        {F([](auto& f) { f.Mobile = QStringLiteral("138"); }), "kehu%1 kehu01"},
        {F([](auto& f) { f.OperName = QStringLiteral("zhuan"); }), "zhuanjia01"},
        {F([](auto& f) { f.Type = 3; }), "kefu01"},
        {F([](auto& f) {
             f.OperID = QStringLiteral("k");
             f.Type = 1;
         }),
         "kehu%1 kehu01"},
    };
    for (const auto& [Filter, Expected] : Cases)
        EXPECT_EQ(Listed(Kefu, Filter), QString::fromLatin1(Expected))
            << Filter.OperID.toStdString() << Filter.Mobile.toStdString();
}

TEST_P(OperatorTest, DeletingAnExpertTakesEveryRelationOfItButKeepsItsRecord)
{
    QString Error;
    // The delete removes every relation naming zhuanjia01 on either side, leaving one row with
    // custid kehu01. It keeps the t_expert row, and Exists then reports false.
    ASSERT_TRUE(TOperatorStore(Db()).Delete(QStringLiteral("zhuanjia01"), &Error))
        << Error.toStdString();
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_userrel"))
                  .Scalar(Db(), &Error)
                  .toInt(),
              1);
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT custid FROM t_userrel")).Scalar(Db(), &Error),
              QVariant(QStringLiteral("kehu01")));
    EXPECT_EQ(
        TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_expert")).Scalar(Db(), &Error).toInt(),
        1);
    EXPECT_FALSE(TOperatorStore(Db()).Exists(QStringLiteral("zhuanjia01"), &Error));
}

TEST_P(OperatorTest, NewAccountsMayLogInAndEditsWriteOnlyThePanelsColumns)
{
    TOperatorStore Store(Db());
    QString Error;
    // The id has spaces around it yet is read back as new.one. The password entry is never
    // written, and the name's quote is stored as is.
    const QVariantMap Fields{{QStringLiteral("OperID"), QStringLiteral(" new.one ")},
                             {QStringLiteral("OperName"), QStringLiteral("新人'--")},
                             {QStringLiteral("Type"), QStringLiteral("3")},
                             {QStringLiteral("DeptID"), QStringLiteral("D01")},
                             {QStringLiteral("OperSex"), true},
                             {QStringLiteral("Mobile1"), QStringLiteral("13900000001")},
                             {QStringLiteral("VipSDate"), QDate(2026, 5, 1).startOfDay()},
                             {QStringLiteral("EnumModule"), QStringLiteral("0,21")},
                             {QStringLiteral("password"), QStringLiteral("never written")}};
    ASSERT_TRUE(Store.Save(true, QStringLiteral("new.one"), Fields, &Error)) << Error.toStdString();
    // The second argument is excluded from the check. 13900000001 also belongs to kefu01, so it
    // counts as taken for new.one. 13900000002 belongs only to kefu02, so it is free for kefu02.
    EXPECT_TRUE(
        Store.MobileTaken(QStringLiteral("13900000001"), QStringLiteral("new.one"), &Error));
    EXPECT_FALSE(
        Store.MobileTaken(QStringLiteral("13900000002"), QStringLiteral("kefu02"), &Error));
    QSqlQuery Q;
    ASSERT_TRUE((TSqlStatement(QStringLiteral("SELECT OperName, UseFlag, password, EnumModule, "
                                              "RegDate, VipSDate FROM t_operator WHERE OperID = ?"),
                               {QStringLiteral("new.one")})
                     .Exec(Db(), Q, &Error)));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toString(), QStringLiteral("新人'--"));
    // UseFlag comes back set and RegDate filled in, though neither was given.
    EXPECT_TRUE(Q.value(1).toBool());
    EXPECT_TRUE(Q.value(2).isNull());
    EXPECT_EQ(Q.value(3).toString(), QStringLiteral("0,21"));
    EXPECT_FALSE(Q.value(4).isNull());
    EXPECT_EQ(SqlValues::DateText(Q.value(5)), QStringLiteral("2026-05-01"));

    // The password set here survives a later edit that passes only OperName.
    ASSERT_TRUE(Store.SetPassword(QStringLiteral("new.one"), QStringLiteral("p'w"), &Error));
    ASSERT_TRUE(Store.Save(false, QStringLiteral("new.one"),
                           {{QStringLiteral("OperName"), QStringLiteral("改名")}}, &Error));
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT password FROM t_operator WHERE OperID = ?"),
                            {QStringLiteral("new.one")})
                  .Scalar(Db(), &Error),
              QVariant(QStringLiteral("p'w")));
}

QUILLON_BACKOFFICE_ENGINES(OperatorTest);

TEST(OperatorRightsTest, OnlyTheAdministratorMovesOrRenamesAccounts)
{
    const QVariantMap Typed{{QStringLiteral("OperID"), QStringLiteral("new01")},
                            {QStringLiteral("DeptID"), QStringLiteral("0009")},
                            {QStringLiteral("OperName"), QStringLiteral("新人")}};
    const TBackOfficeViewer Admin{QStringLiteral("admin"), 99, QStringLiteral("0001")};
    const TBackOfficeViewer Service{QStringLiteral("kefu01"), 3, QStringLiteral("0002")};
    struct TCase
    {
        TBackOfficeViewer Viewer;
        bool Adding;
        QStringList Keys;
        QString Dept;
    } Cases[] = {
        {Admin, true, {"DeptID", "OperID", "OperName"}, "0009"},
        {Admin, false, {"DeptID", "OperID", "OperName"}, "0009"},
        {Service, true, {"DeptID", "OperID", "OperName"}, "0002"},
        {Service, false, {"OperName"}, ""},
    };
    // For admin, all three keys and the typed department 0009 survive on add and edit. For
    // Service, adding replaces the department with its own 0002, and editing keeps only OperName.
    // The key lists are sorted because QVariantMap keeps its keys in order.
    for (const TCase& Case : Cases) {
        const QVariantMap Written = TOperatorStore::WritableBy(Case.Viewer, Case.Adding, Typed);
        EXPECT_EQ(Written.keys(), Case.Keys) << Case.Viewer.UserType << Case.Adding;
        EXPECT_EQ(Written.value(QStringLiteral("DeptID")).toString(), Case.Dept);
    }
}

} // namespace
} // namespace quillon::test
