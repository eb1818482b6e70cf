#include "CustomerFixture.h"

#include "backoffice/TCustomerListModel.h"
#include "backoffice/TCustomerStore.h"
#include "backoffice/TSqlStatement.h"

#include <barrier>
#include <thread>

#include <QSqlField>
#include <QTextDocument>

namespace quillon::test {
namespace {

using CustomerListTest = CustomerTest;

TEST_P(CustomerListTest, ViewersSeeTheirShareAndNeverRecordsWithoutAccountOrOwner)
{
    const std::pair<TBackOfficeViewer, const char*> Cases[] = {
        {Viewer("guwen01", 4, "D01"), "AB"}, // his own and those of the advisor under him
        {Viewer("guwen02", 4, "D01"), "B"},  {Viewer("zhuanjia", 2, "D01"), ""},
        {Viewer("kefu01", 3, "D01"), "ABC"}, // the whole department
        {Viewer("kefu02", 3, "D02"), "D"},   {Admin(), "ABCD"},
    };
    for (const auto& [V, Expected] : Cases)
        EXPECT_EQ(Listed(TCustomerQuery(Engine(), V)), QString::fromLatin1(Expected))
            << V.UserID.toStdString();
}

TEST_P(CustomerListTest, EverySearchConditionNarrowsTheList)
{
    auto F = [](auto Set) {
        TCustomerFilter Filter;
        Set(Filter);
        return Filter;
    };
    const QDate Mar(2026, 3, 1);
    const std::pair<TCustomerFilter, const char*> Cases[] = {
        {F([](auto& f) { f.Owner = QStringLiteral("guwen01"); }), "A"},
        {F([](auto& f) { f.Customer = QStringLiteral(" 张 "); }), "A"},
        {F([](auto& f) { f.Customer = QStringLiteral("1380000000"); }), "AB"},
        {F([](auto& f) { f.Customer = QStringLiteral("cc"); }), "C"},
        {F([](auto& f) { f.Customer = QStringLiteral("111"); }), "A"},
        {F([](auto& f) { f.Customer = QStringLiteral("100%_'"); }), "C"},
        {F([](auto& f) { f.Customer = QStringLiteral("%"); }), ""},
        {F([](auto& f) { f.Customer = QStringLiteral("_"); }), ""},
        {F([](auto& f) { f.State = TCustomerState::Opened; }), "A"},
        {F([](auto& f) { f.State = TCustomerState::Vip; }), "A"},
        {F([](auto& f) { f.State = TCustomerState::Key; }), "C"},
        {F([](auto& f) { f.QQState = 1; }), "B"},
        {F([](auto& f) { f.MarketType = 3; }), "D"},
        {F([](auto& f) { f.Property = 1; }), "D"},
        {F([](auto& f) { f.Goods = QStringLiteral("au"); }), "A"},
        {F([](auto& f) { f.Goods = QStringLiteral("RB,ZZ"); }), "B"},
        {F([](auto& f) { f.Goods = QStringLiteral("A"); }), ""},
        // The end bound is the end day at 00:00: B registered at noon of the end day.
        {F([&](auto& f) {
             f.DateKind = TCustomerDateKind::Registered;
             f.Start = Mar;
             f.End = Mar.addDays(4);
         }),
         "A"},
        {F([&](auto& f) {
             f.DateKind = TCustomerDateKind::Registered;
             f.Start = Mar;
             f.End = Mar.addDays(5);
         }),
         "AB"},
        // A period counts for the day it began, even when it ended the next day.
        {F([&](auto& f) {
             f.DateKind = TCustomerDateKind::Online;
             f.Start = Mar.addDays(9);
             f.End = Mar.addDays(9);
         }),
         "A"},
        {F([&](auto& f) {
             f.DateKind = TCustomerDateKind::Online;
             f.Start = Mar.addDays(10);
             f.End = Mar.addDays(10);
         }),
         "B"},
        {F([&](auto& f) {
             f.DateKind = TCustomerDateKind::VipStart;
             f.Start = QDate(2026, 1, 1);
             f.End = QDate(2026, 1, 1);
         }),
         "A"},
        // Before the end day; the start is ignored and accounts that never logged in are out.
        {F([&](auto& f) {
             f.DateKind = TCustomerDateKind::LastLogin;
             f.Start = Mar.addDays(30);
             f.End = Mar.addDays(10);
         }),
         "A"},
        {F([&](auto& f) {
             f.DateKind = TCustomerDateKind::LastLogin;
             f.Start = Mar;
             f.End = Mar.addDays(11);
         }),
         "AC"},
        {F([](auto& f) {
             f.Capital = TCapitalCompare::Greater;
             f.CapitalRight = QStringLiteral("60");
         }),
         "AC"},
        {F([](auto& f) {
             f.Capital = TCapitalCompare::Greater;
             f.CapitalLeft = QStringLiteral("60");
         }),
         "ABCD"},
        {F([](auto& f) {
             f.Capital = TCapitalCompare::Between;
             f.CapitalLeft = QStringLiteral("20");
             f.CapitalRight = QStringLiteral("100");
         }),
         "ABD"},
        {F([](auto& f) {
             f.Capital = TCapitalCompare::Between;
             f.CapitalLeft = QStringLiteral("20");
         }),
         "ABCD"},
        {F([](auto& f) {
             f.Capital = TCapitalCompare::Less;
             f.CapitalRight = QStringLiteral("50");
         }),
         "D"},
        {F([](auto& f) {
             f.Capital = TCapitalCompare::Equal;
             f.CapitalRight = QStringLiteral("300");
         }),
         "C"},
        {F([](auto& f) { f.Dept = QStringLiteral("D02"); }), "D"},
        {F([](auto& f) {
             f.Goods = QStringLiteral("CU");
             f.State = TCustomerState::Opened;
             f.Capital = TCapitalCompare::Greater;
             f.CapitalRight = QStringLiteral("99");
         }),
         "A"},
    };
    int Row = 0;
    for (const auto& [Filter, Expected] : Cases) {
        TCustomerQuery Query(Engine(), Admin());
        QString Error;
        ASSERT_TRUE(Query.SetFilter(Filter, &Error)) << Row << " " << Error.toStdString();
        EXPECT_EQ(Listed(Query), QString::fromLatin1(Expected)) << "case " << Row;
        ++Row;
    }
}

TEST_P(CustomerListTest, DepartmentFilterIsTheAdministratorsOnly)
{
    TCustomerQuery Query(Engine(), Viewer("kefu01", 3, "D01"));
    TCustomerFilter F;
    F.Dept = QStringLiteral("D02");
    ASSERT_TRUE(Query.SetFilter(F, nullptr));
    EXPECT_EQ(Listed(Query), QStringLiteral("ABC"));
}

TEST_P(CustomerListTest, CapitalBoundThatIsNoNumberIsRefusedAndKeepsTheLastSearch)
{
    TCustomerQuery Query(Engine(), Admin());
    TCustomerFilter F;
    F.Owner = QStringLiteral("kefu01");
    ASSERT_TRUE(Query.SetFilter(F, nullptr));
    F.Capital = TCapitalCompare::Greater;
    F.CapitalRight = QStringLiteral("1 OR 1=1");
    QString Error;
    EXPECT_FALSE(Query.SetFilter(F, &Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_EQ(Listed(Query), QStringLiteral("C"));
}

TEST_P(CustomerListTest, StatisticsComeFromTheDatabaseOverTheCurrentSearch)
{
    TCustomerQuery Query(Engine(), Admin());
    QString Error;
    QSqlQuery Row;
    ASSERT_TRUE(Query.Statistics().Exec(Db(), Row, &Error)) << Error.toStdString();
    ASSERT_TRUE(Row.next());
    EXPECT_EQ(Row.value(0).toInt(), 4);
    EXPECT_EQ(Row.value(1).toInt(), 470);

    TCustomerFilter F;
    F.Customer = QStringLiteral("nobody");
    ASSERT_TRUE(Query.SetFilter(F, &Error));
    ASSERT_TRUE(Query.Statistics().Exec(Db(), Row, &Error)) << Error.toStdString();
    ASSERT_TRUE(Row.next());
    EXPECT_EQ(Row.value(0).toInt(), 0);
    EXPECT_TRUE(Row.value(1).isNull());
}

TEST_P(CustomerListTest, PagesFollowTheOrderWithoutGapsAndSortingGoesToTheDatabase)
{
    TCustomerQuery Query(Engine(), Admin());
    // Owner's department, owner, newest registration first.
    EXPECT_EQ(Listed(Query, true), QStringLiteral("ABCD"));
    QString Letters;
    for (int Offset = 0; Offset < 6; Offset += 2) {
        QSqlQuery Rows;
        ASSERT_TRUE(Query.Page(Offset, 2).Exec(Db(), Rows, nullptr));
        while (Rows.next())
            Letters += QLatin1Char(Rows.value(0).toInt() == No('A')   ? 'A'
                                   : Rows.value(0).toInt() == No('B') ? 'B'
                                   : Rows.value(0).toInt() == No('C') ? 'C'
                                                                      : 'D');
    }
    EXPECT_EQ(Letters, QStringLiteral("ABCD"));

    Query.SetSort(QStringLiteral("Moneys"), false);
    EXPECT_EQ(Listed(Query, true), QStringLiteral("CABD"));
    Query.SetSort(QStringLiteral("tracenum"), true);
    EXPECT_EQ(Listed(Query, true).size(), 4);
    Query.SetSort(QStringLiteral("Moneys; DROP TABLE t_customer"), true);
    EXPECT_EQ(Query.SortColumn(), QString());
    EXPECT_EQ(Listed(Query, true), QStringLiteral("ABCD"));

    Query.SetSort(QStringLiteral("Moneys"), true);
    QString Error;
    EXPECT_EQ(Query.PositionOf(No('C')).Scalar(Db(), &Error).toInt(), 3) << Error.toStdString();
}

// A record saved far down a long list is found where the database puts it, with every row
// before it read, and a record the list does not show is not found.
TEST_P(CustomerListTest, TheRowOfASavedRecordComesFromItsPositionInTheList)
{
    const int Extra = 650;
    ASSERT_TRUE(InTransaction(Db(), nullptr, [&] {
        for (int I = 0; I < Extra; ++I)
            Exec(QStringLiteral("INSERT INTO t_customer (OperID, BOperID, CustName, RegDate) "
                                "VALUES ('ca', 'kefu01', ?, ?)"),
                 {QStringLiteral("批量%1").arg(I),
                  QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(-I)});
        return true;
    }));
    TCustomerListModel Model(Db(), TCustomerQuery(Engine(), Admin()));
    QString Error;
    ASSERT_TRUE(Model.Reload(&Error)) << Error.toStdString();
    ASSERT_EQ(Model.rowCount(), TCustomerListModel::PageSize);
    const int Last = TSqlStatement(QStringLiteral("SELECT No FROM t_customer WHERE CustName = ?"),
                                   {QStringLiteral("批量%1").arg(Extra - 1)})
                         .Scalar(Db(), &Error)
                         .toInt();
    auto Snapshot = TCustomerListModel::Load(Db(), Model.Query(), Last);
    const int Row = Snapshot.SelectedRow;
    Model.Apply(std::move(Snapshot));
    ASSERT_GE(Row, 0);
    EXPECT_EQ(Model.RowOfNo(Last), Row);
    EXPECT_EQ(Model.NoAt(Row), Last);
    EXPECT_GT(Row, TCustomerListModel::PageSize);
    EXPECT_EQ(Model.rowCount(), qMin(Model.TotalCount(), (Row / TCustomerListModel::PageSize + 1) *
                                                             TCustomerListModel::PageSize));
    for (int R = 1; R < Model.rowCount(); ++R)
        ASSERT_NE(Model.NoAt(R), Model.NoAt(R - 1));
    // Its account is gone.
    EXPECT_EQ(TCustomerListModel::Load(Db(), Model.Query(), No('E')).SelectedRow, -1);
}

TEST_P(CustomerListTest, HostileTextIsStoredAndFoundAsTyped)
{
    const QString Texts[] = {
        QStringLiteral("O'Brien \"quoted\""),
        QStringLiteral("50% off_now"),
        QStringLiteral("'; DROP TABLE t_customer;--"),
        QStringLiteral("\\ back\\slash"),
        QStringLiteral("期货客户【测试】"),
    };
    TCustomerStore Store(Db(), Engine());
    for (const QString& Text : Texts) {
        QString Error;
        const auto No = Store.SaveCustomer(0,
                                           {{QStringLiteral("OperID"), QStringLiteral("cg")},
                                            {QStringLiteral("BOperID"), QStringLiteral("kefu01")},
                                            {QStringLiteral("CustName"), Text},
                                            {QStringLiteral("PNotes"), Text}},
                                           &Error);
        ASSERT_TRUE(No) << Error.toStdString();
        TCustomerQuery Query(Engine(), Admin());
        TCustomerFilter F;
        F.Customer = Text;
        ASSERT_TRUE(Query.SetFilter(F, &Error));
        QSqlQuery Rows;
        ASSERT_TRUE(Query.Page(0, 10).Exec(Db(), Rows, &Error)) << Error.toStdString();
        ASSERT_TRUE(Rows.next()) << Text.toStdString();
        EXPECT_EQ(Rows.value(0).toInt(), *No);
        EXPECT_EQ(Rows.value(QStringLiteral("CustName")).toString(), Text);
        EXPECT_EQ(Rows.value(QStringLiteral("PNotes")).toString(), Text);
        EXPECT_FALSE(Rows.next()) << Text.toStdString();
        ASSERT_TRUE(Store.DeleteCustomers({*No}, &Error));
    }
    TCustomerQuery Query(Engine(), Admin());
    TCustomerFilter F;
    F.Customer = QString(10000, QChar(u'客'));
    F.Goods = QStringLiteral("'); DROP TABLE t_goods;--");
    ASSERT_TRUE(Query.SetFilter(F, nullptr));
    EXPECT_EQ(Listed(Query), QString());
    EXPECT_EQ(Listed(TCustomerQuery(Engine(), Admin())), QStringLiteral("ABCD"));
}

// Two "新增" dialogs both offer the unlinked account cg; whichever saves second is refused,
// and so is an edit that moves another record onto an account already taken.
TEST_P(CustomerListTest, AnAccountBelongsToOneCustomerRecordOnly)
{
    TCustomerStore Store(Db(), Engine());
    const QVariantMap New{{QStringLiteral("OperID"), QStringLiteral("cg")},
                          {QStringLiteral("BOperID"), QStringLiteral("kefu01")},
                          {QStringLiteral("CustName"), QStringLiteral("庚")}};
    QString Error;
    const auto First = Store.SaveCustomer(0, New, &Error);
    ASSERT_TRUE(First) << Error.toStdString();
    EXPECT_FALSE(Store.SaveCustomer(0, New, &Error));
    EXPECT_EQ(Error, QStringLiteral("该ZIZ账号已有客户资料，请选择其他账号！"));
    EXPECT_FALSE(
        Store.SaveCustomer(No('A'), {{QStringLiteral("OperID"), QStringLiteral("cg")}}, &Error));
    // Saving a record with its own account again is no conflict.
    Error.clear();
    EXPECT_EQ(Store.SaveCustomer(*First, New, &Error), First) << Error.toStdString();
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_customer WHERE OperID = 'cg'"))
                  .Scalar(Db(), &Error)
                  .toInt(),
              1);

    // Two connections saving at once.
    for (int Round = 0; Round < 3; ++Round) {
        Exec(QStringLiteral("DELETE FROM t_customer WHERE OperID = 'cg'"));
        std::barrier Start(2);
        bool Saved[2] = {false, false};
        auto Run = [&](int I) {
            TBackOfficeDatabase Own;
            QString OwnError;
            const bool Open = Own.Open(Settings(), QString(), &OwnError);
            Start.arrive_and_wait();
            if (Open)
                Saved[I] = TCustomerStore(Own.Database(), Own.Engine())
                               .SaveCustomer(0, New, &OwnError)
                               .has_value();
        };
        std::thread A(Run, 0);
        std::thread B(Run, 1);
        A.join();
        B.join();
        EXPECT_EQ(int(Saved[0]) + int(Saved[1]), 1) << "round " << Round;
        EXPECT_EQ(
            TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM t_customer WHERE OperID = 'cg'"))
                .Scalar(Db(), &Error)
                .toInt(),
            1);
    }
}

TEST_P(CustomerListTest, ToolTipsShowWhatWasTypedNeverMarkup)
{
    const QString Typed = QStringLiteral("<b>x</b><img src=/dev/zero>");
    QSqlField Name(QStringLiteral("CustName"), QMetaType(QMetaType::QString));
    Name.setValue(Typed);
    QSqlRecord Row;
    Row.append(Name);
    TCustomerListModel Model(Db(), TCustomerQuery(Engine(), Admin()));
    TCustomerListModel::TSnapshot Snapshot;
    Snapshot.Ok = true;
    Snapshot.Total = 1;
    Snapshot.Rows = {Row};
    Model.Apply(Snapshot);
    qsizetype Column = 0;
    while (TCustomerListModel::Columns()[Column].Field != QLatin1String("CustName"))
        ++Column;
    const QString Tip = Model.index(0, int(Column)).data(Qt::ToolTipRole).toString();
    // A tool tip is rendered as rich text when it looks like HTML.
    QTextDocument Shown;
    if (Qt::mightBeRichText(Tip))
        Shown.setHtml(Tip);
    else
        Shown.setPlainText(Tip);
    EXPECT_EQ(Shown.toPlainText(), Typed);
}

TEST_P(CustomerListTest, DeletingTakesRecordsAndFollowUpsButLeavesAccounts)
{
    TCustomerStore Store(Db(), Engine());
    QString Error;
    for (char L : {'A', 'A', 'B', 'C'})
        ASSERT_TRUE(Store.SaveTrace(
            {0, No(L), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QStringLiteral("回访")}, &Error))
            << Error.toStdString();
    ASSERT_TRUE(Store.DeleteCustomers({No('A'), No('B')}, &Error)) << Error.toStdString();
    EXPECT_EQ(Listed(TCustomerQuery(Engine(), Admin())), QStringLiteral("CD"));
    EXPECT_TRUE(Store.Traces(No('A'), &Error).isEmpty());
    EXPECT_TRUE(Store.Traces(No('B'), &Error).isEmpty());
    EXPECT_EQ(Store.Traces(No('C'), &Error).size(), 1);
    QStringList Unlinked;
    for (const TStaffAccount& A : Store.UnlinkedAccounts(Viewer("kefu01", 3, "D01"), &Error))
        Unlinked << A.OperID;
    EXPECT_EQ(Unlinked,
              (QStringList{QStringLiteral("ca"), QStringLiteral("cb"), QStringLiteral("cg")}));
}

TEST_P(CustomerListTest, AFailureBetweenTheStatementsOfADeleteLeavesEverything)
{
    TCustomerStore Store(Db(), Engine());
    QString Error;
    ASSERT_TRUE(Store.SaveTrace(
        {0, No('B'), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QStringLiteral("回访")}, &Error));
    // The follow-ups of B refuse to go, after A and B's record are already deleted.
    if (Engine() == TBackOfficeEngine::PostgreSQL) {
        Exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON t_custtrace FOR EACH ROW "
                            "EXECUTE FUNCTION refuse()"));
    } else {
        Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON t_custtrace "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    EXPECT_FALSE(Store.DeleteCustomers({No('A'), No('B')}, &Error));
    EXPECT_TRUE(Error.contains(QStringLiteral("refused"))) << Error.toStdString();
    EXPECT_EQ(Listed(TCustomerQuery(Engine(), Admin())), QStringLiteral("ABCD"));
    EXPECT_EQ(Store.Traces(No('B'), &Error).size(), 1);
}

TEST_P(CustomerListTest, ChangingTheOwnerMovesEverySelectedRecord)
{
    TCustomerStore Store(Db(), Engine());
    QString Error;
    ASSERT_TRUE(Store.ChangeOwner({No('A'), No('C')}, QStringLiteral("guwen02"), &Error))
        << Error.toStdString();
    EXPECT_EQ(Listed(TCustomerQuery(Engine(), Viewer("guwen02", 4, "D01"))), QStringLiteral("ABC"));
}

TEST_P(CustomerListTest, OwnerChoicesFollowTheViewer)
{
    TCustomerStore Store(Db(), Engine());
    auto Ids = [&](const TBackOfficeViewer& V) {
        QStringList R;
        for (const TStaffAccount& A : Store.OwnerCandidates(V, nullptr))
            R << A.OperID;
        return R.join(QLatin1Char(' '));
    };
    EXPECT_EQ(Ids(Viewer("kefu01", 3, "D01")), QStringLiteral("guwen01 guwen02 kefu01"));
    EXPECT_EQ(Ids(Admin()), QStringLiteral("admin guwen01 guwen02 kefu01 guwen03 kefu02"));
}

// "所属财富顾问": the box names the market, the advisor and the capital of the contact's
// customer record, with an empty market label for a code out of the table and an advisor
// without an account named by id only.
TEST_P(CustomerListTest, TheAdvisorBoxNamesMarketAdvisorAndCapital)
{
    TCustomerStore Store(Db(), Engine());
    const auto TextOf = [&](const char* OperID) {
        QString Error;
        const std::optional<TCustomerAdvisor> A =
            Store.AdvisorOf(QString::fromLatin1(OperID), &Error);
        EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
        return A ? AdvisorInfoText(*A) : QStringLiteral("none");
    };
    EXPECT_EQ(TextOf("ca"),
              QStringLiteral("市场类型：【大鱼】  财富顾问：顾问一【guwen01】  资金量【100】"));
    EXPECT_EQ(TextOf("cd"),
              QStringLiteral("市场类型：【服务鱼】  财富顾问：顾问三【guwen03】  资金量【20】"));
    EXPECT_EQ(TextOf("cf"), QStringLiteral("市场类型：【】  财富顾问：【gone】  资金量【1000】"));
    EXPECT_EQ(TextOf("kefu01"), QStringLiteral("none"));
    EXPECT_EQ(AdvisorInfoText({}), QStringLiteral("市场类型：【】  财富顾问：【】  资金量【0】"));
}

QUILLON_BACKOFFICE_ENGINES(CustomerListTest);

} // namespace
} // namespace quillon::test
