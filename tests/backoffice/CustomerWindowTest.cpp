/*
 * Drives the back-office customer window, customer edit dialog, follow-up page, login chart and
 * follow-up report against a seeded database, once per engine through the parameterised suite.
 * Each test opens a TBackOfficeSession for a viewer through the Session helper and builds a form
 * on it. It waits with Settled until the form's background work is done, then reads counts,
 * colours, headers, menus or grid cells. Message boxes go to a recording service installed for the
 * fixture's lifetime. Tests preset Answers and then read the recorded texts and button sets
 * instead of clicking real dialogs.
 */
#include "CustomerFixture.h"
#include "WindowSupport.h"

#include "backoffice/SqlValues.h"
#include "backoffice/TCustomerListModel.h"
#include "backoffice/TCustomerStore.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TCustomerSearchBar.h"
#include "ui/backoffice/TCustomerTracePage.h"
#include "ui/backoffice/TLoginChartView.h"
#include "ui/backoffice/TfrmCustomer.h"
#include "ui/backoffice/TfrmCustomerEdit.h"
#include "ui/backoffice/TfrmLoginChart.h"
#include "ui/backoffice/TfrmTraceReport.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace quillon::test {
namespace {

// Adds a goods row and viewer sessions to the customer fixture. Boxes is declared before
// ScopedBoxes, so it already exists when the scoped service is built from it, and members are
// destroyed in reverse order, so it outlives that service.
class CustomerWindowTest : public CustomerTest
{
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        // Stop if the base setup skipped the test or failed fatally, since there would be no
        // usable database to insert into.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Values are bound positionally, one per placeholder, in the column order named in the
        // statement.
        Exec(QStringLiteral("INSERT INTO t_goods (TypeEN, Type, Unit, Belong) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("AU"), QStringLiteral("黄金"), QStringLiteral("1000"),
              QStringLiteral("上期所")});
    }

    // Opens a session as viewer V and connects it. A failed connect is only a non-fatal
    // expectation failure, and the session is still returned to the caller.
    std::unique_ptr<TBackOfficeSession> Session(const TBackOfficeViewer& V)
    {
        auto S = std::make_unique<TBackOfficeSession>(Settings(), nullptr, V);
        EXPECT_TRUE(Connect(*S));
        return S;
    }

    // Renders the background of row Row as "r,g,b" so colours compare as plain strings; for
    // example QColor(255,255,155) becomes "255,255,155". A row with no BackgroundRole value gives
    // "none".
    static QString Background(const TfrmCustomer& W, int Row)
    {
        const QVariant B = W.Model()->index(Row, 0).data(Qt::BackgroundRole);
        if (!B.isValid())
            return QStringLiteral("none");
        const QColor C = B.value<QColor>();
        return QStringLiteral("%1,%2,%3").arg(C.red()).arg(C.green()).arg(C.blue());
    }

    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

TEST_P(CustomerWindowTest, CustomerServiceSeesItsDepartmentCountedTotalledAndColoured)
{
    // This viewer sees three customers; the count, the capital total and the three colour rows
    // below all depend on that.
    auto S = Session(Viewer("kefu01", 3, "D01"));
    // The other tests switch WA_DeleteOnClose off to keep the window on the stack; this one
    // allocates it with new and ends with close() instead.
    auto* W = new TfrmCustomer(*S, QStringLiteral("【测试】"));
    W->resize(1400, 500);
    W->show();
    ASSERT_TRUE(Settled(*W));
    // The prefix passed to the constructor is put in front of the window's own title.
    EXPECT_EQ(W->windowTitle(), QStringLiteral("【测试】客户管理"));
    EXPECT_EQ(W->CountText(), QStringLiteral("记录条数 3"));
    EXPECT_EQ(W->CapitalText(), QStringLiteral("资金量合计 450万元"));
    QStringList Colours;
    // Column 7 holds the customer name, and each entry pairs it with Background's rendering of
    // that row.
    for (int R = 0; R < 3; ++R)
        Colours << W->Model()->index(R, 7).data().toString() + QLatin1Char('=') + Background(*W, R);
    // A's QQ and mobile match its account; B's mobile does not; C is a key customer.
    EXPECT_EQ(Colours,
              (QStringList{QStringLiteral("张三=none"), QStringLiteral("李四=255,255,155"),
                           QStringLiteral("100%_'; DROP TABLE t_customer;--=166,202,240")}));
    // A row is selected and pending events are processed before the screenshot, so the image shows
    // the selection drawn.
    W->Grid()->selectRow(1);
    QApplication::processEvents();
    Shot(*W, QStringLiteral("backoffice-customers.png"));

    // Line edits in the search bar are found by object name, and the query button by its caption.
    W->SearchBar()
        ->findChild<QLineEdit*>(QStringLiteral("customer"))
        ->setText(QStringLiteral("张"));
    W->SearchBar()->Button(QStringLiteral("查询"))->click();
    ASSERT_TRUE(Settled(*W));
    EXPECT_EQ(W->Model()->rowCount(), 1);
    EXPECT_EQ(W->CountText(), QStringLiteral("记录条数 1"));
    W->SearchBar()
        ->findChild<QLineEdit*>(QStringLiteral("customer"))
        ->setText(QStringLiteral("nobody"));
    // This time the search is started through Search() rather than the button, and it must refresh
    // the count the same way.
    W->Search();
    ASSERT_TRUE(Settled(*W));
    EXPECT_EQ(W->CountText(), QStringLiteral("记录条数 0"));
    // With no rows, the capital label drops its amount and unit entirely rather than showing zero.
    EXPECT_EQ(W->CapitalText(), QStringLiteral("资金量合计"));
    W->close();
}

TEST_P(CustomerWindowTest, TitleClicksSortAscendingDescendingAscendingWithOneArrow)
{
    auto S = Session(Admin());
    TfrmCustomer W(*S, QString());
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    // Index of the capital column in the model's column table; the assertion below checks the
    // constant against that table.
    const int Moneys = 10;
    ASSERT_EQ(TCustomerListModel::Columns()[Moneys].Field, QStringLiteral("Moneys"));
    QStringList Titles;
    QStringList Firsts;
    for (int Click = 0; Click < 3; ++Click) {
        // Emitting the header's sectionClicked signal runs the same handler that a click on the
        // header would.
        Q_EMIT W.Grid()->horizontalHeader()->sectionClicked(Moneys);
        ASSERT_TRUE(Settled(W));
        Titles << W.Model()->headerData(Moneys, Qt::Horizontal).toString();
        // Expected firsts are 20, 300 and 20: ascending puts the smallest capital first,
        // descending puts the largest first, and a third click returns to ascending rather than
        // clearing the sort.
        Firsts << W.Model()->index(0, Moneys).data().toString();
    }
    EXPECT_EQ(Titles, (QStringList{QStringLiteral("↑资金量"), QStringLiteral("↓资金量"),
                                   QStringLiteral("↑资金量")}));
    EXPECT_EQ(Firsts,
              (QStringList{QStringLiteral("20"), QStringLiteral("300"), QStringLiteral("20")}));
    // Sorting another column moves the arrow: the capital title loses its marker and column 0
    // gains an ascending one, so only one header carries an arrow.
    Q_EMIT W.Grid()->horizontalHeader()->sectionClicked(0);
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.Model()->headerData(Moneys, Qt::Horizontal).toString(), QStringLiteral("资金量"));
    EXPECT_EQ(W.Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("↑ZIZ账号"));
}

TEST_P(CustomerWindowTest, DeletingTheSelectionAsksThenTakesBothRows)
{
    auto S = Session(Admin());
    TfrmCustomer W(*S, QString());
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(Settled(W));
    W.Grid()->selectionModel()->select(W.Model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    W.Grid()->selectionModel()->select(W.Model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The first confirmation is answered No, so nothing is deleted and all four rows remain.
    Boxes.Answers = {false};
    W.DeleteSelected();
    EXPECT_EQ(W.Model()->rowCount(), 4);
    ASSERT_FALSE(Boxes.Entries().isEmpty());
    EXPECT_EQ(
        Boxes.Entries().last().Text,
        QStringLiteral("您正在删除2条客户记录，该客户的所有跟进记录也将被删除，确认要删除吗？"));
    EXPECT_EQ(Boxes.Entries().last().Buttons, TAnswerButtons::YesNo);
    // Row 1 is selected again before the second attempt; two rows left afterwards shows that two
    // rows were taken.
    W.Grid()->selectionModel()->select(W.Model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    W.DeleteSelected();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.Model()->rowCount(), 2);
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 2"));
}

TEST_P(CustomerWindowTest, OnlyCustomerServiceAndTheAdministratorChangeOwnersAndDelete)
{
    // Each case pairs a viewer with whether that viewer may delete customers and change owners.
    for (const auto& [V, Manage] : {std::pair{Viewer("guwen01", 4, "D01"), false},
                                    {Viewer("kefu01", 3, "D01"), true},
                                    {Admin(), true}}) {
        auto S = Session(V);
        TfrmCustomer W(*S, QString());
        W.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(Settled(W));
        QStringList Visible;
        // Only visible actions are collected, so an action that is present but hidden counts as
        // missing.
        for (QAction* A : W.RowMenu()->actions())
            if (A->isVisible())
                Visible << A->text();
        EXPECT_EQ(Visible.contains(QStringLiteral("删除")), Manage) << V.UserID.toStdString();
        EXPECT_EQ(Visible.contains(QStringLiteral("更换所属人员")), Manage);
        // For viewers without these rights the owner filter is disabled rather than hidden, while
        // the department filter is hidden for everyone except the administrator.
        EXPECT_EQ(W.SearchBar()->findChild<QWidget*>(QStringLiteral("owner"))->isEnabled(), Manage);
        EXPECT_EQ(!W.SearchBar()->findChild<QWidget*>(QStringLiteral("dept"))->isHidden(),
                  V.IsAdministrator());
    }
}

TEST_P(CustomerWindowTest, NewCustomerNeedsANameOrCompanyAndBelongsToTheAdvisor)
{
    auto S = Session(Viewer("guwen01", 4, "D01"));
    // Number 0 opens an empty dialog for a new customer; the dialog opened later takes the saved
    // record's number.
    TfrmCustomerEdit Dialog(*S, 0, false);
    ASSERT_TRUE(Settled(Dialog));
    EXPECT_EQ(Dialog.Pages()->count(), 1); // follow-ups wait until the record exists
    // The owner is filled with the advisor's own id and locked, so a new record belongs to whoever
    // creates it.
    EXPECT_EQ(Dialog.Fields().Value(QStringLiteral("BOperID")).toString(),
              QStringLiteral("guwen01"));
    EXPECT_FALSE(Dialog.Fields().Widget(QStringLiteral("BOperID"))->isEnabled());
    Dialog.show();
    Shot(Dialog, QStringLiteral("backoffice-customer-dialog.png"));
    // With neither name nor company filled in, Save shows a warning and leaves the dialog open
    // with result 0.
    Dialog.Save();
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("姓名或企业名称必须填写一个！")));
    EXPECT_EQ(Dialog.result(), 0);

    // Quotes, a statement separator, a comment marker, % and _ must come back unchanged, which
    // shows they are stored as data and not read as SQL text.
    const QString Hostile = QStringLiteral("'; DROP TABLE t_customer;-- 100%_\"");
    Dialog.Fields().SetValue(QStringLiteral("Corp"), Hostile);
    Dialog.Fields().SetValue(QStringLiteral("Property"), 1);
    Dialog.Fields().SetValue(QStringLiteral("OperID"), QStringLiteral("cg"));
    // 600 characters of notes are given, and only 500 come back after the save.
    Dialog.Fields().SetValue(QStringLiteral("PNotes"), QString(600, QChar(u'注')));
    // This answers the save confirmation with Yes.
    Boxes.Answers = {true};
    Dialog.Save();
    // Saving on the worker: the dialog cannot be closed under it.
    EXPECT_TRUE(Dialog.IsBusy());
    // A reject while the save runs is ignored, and the dialog stays visible.
    Dialog.reject();
    EXPECT_TRUE(Dialog.isVisible());
    ASSERT_TRUE(Settled(Dialog));
    // If the dialog does not accept, the recorded box texts are printed to show why.
    ASSERT_EQ(Dialog.result(), QDialog::Accepted)
        << Boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Boxes.Entries().last().Text, QStringLiteral("确认保存？"));
    EXPECT_EQ(Boxes.Entries().last().Buttons, TAnswerButtons::YesNo);
    TCustomerStore Store(Db(), Engine());
    const QVariantMap Saved = Store.LoadCustomer(Dialog.SavedNo(), nullptr);
    EXPECT_EQ(Saved.value(QStringLiteral("Corp")).toString(), Hostile);
    EXPECT_EQ(Saved.value(QStringLiteral("BOperID")).toString(), QStringLiteral("guwen01"));
    EXPECT_EQ(Saved.value(QStringLiteral("PNotes")).toString().size(), 500);
    // RegDate is set to the current date on save and is compared here as ISO date text.
    EXPECT_EQ(SqlValues::DateText(Saved.value(QStringLiteral("RegDate"))),
              QDate::currentDate().toString(Qt::ISODate));

    // Reopening the saved record adds the follow-up page, which is shown first with the company
    // name as its header. With no follow-up yet, its edit action is disabled.
    TfrmCustomerEdit Edit(*S, Dialog.SavedNo(), true);
    ASSERT_TRUE(Settled(Edit));
    ASSERT_NE(Edit.TracePage(), nullptr);
    EXPECT_EQ(Edit.Pages()->currentWidget(), Edit.TracePage());
    EXPECT_EQ(Edit.TracePage()->findChild<QLabel*>(QStringLiteral("header"))->text(), Hostile);
    EXPECT_FALSE(Edit.TracePage()->EditAction()->isEnabled());
}

TEST_P(CustomerWindowTest, DeletingTheLastFollowUpDisablesItsMenu)
{
    TCustomerStore Store(Db(), Engine());
    // One follow-up for customer A is written straight through the store before the dialog opens.
    ASSERT_TRUE(Store.SaveTrace(
        {0, No('A'), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QStringLiteral("回访")}, nullptr));
    auto S = Session(Admin());
    TfrmCustomerEdit Edit(*S, No('A'), true);
    ASSERT_TRUE(Settled(Edit));
    TCustomerTracePage* Page = Edit.TracePage();
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Page->Count(), 1);
    EXPECT_TRUE(Page->DeleteAction()->isEnabled());
    Page->Grid()->selectRow(0);
    Boxes.Answers = {true};
    // Once the last follow-up is deleted, edit and delete are both disabled because no row is left
    // to act on. Changed reports that the page altered data.
    Page->DeleteCurrent();
    ASSERT_TRUE(Settled(Edit));
    ASSERT_FALSE(Boxes.Entries().isEmpty());
    EXPECT_EQ(Boxes.Entries().last().Buttons, TAnswerButtons::YesNo);
    EXPECT_EQ(Page->Count(), 0);
    EXPECT_FALSE(Page->EditAction()->isEnabled());
    EXPECT_FALSE(Page->DeleteAction()->isEnabled());
    EXPECT_TRUE(Page->Changed());
}

TEST_P(CustomerWindowTest, ChartShowsOnePointPerDayAndReadsValuesUnderThePointer)
{
    const QString Log = QStringLiteral("INSERT INTO t_login_log (operid, UpLoginDate, "
                                       "DownLoginDate, OnLineTimes) VALUES (?, ?, ?, ?)");
    // Three logins by the same account, all on 12 March.
    for (const char* Up : {"2026-03-12 08:00:00", "2026-03-12 13:00:00", "2026-03-12 21:00:00"})
        Exec(Log, {QStringLiteral("ca"), QString::fromLatin1(Up), QString::fromLatin1(Up), 5});
    auto S = Session(Admin());
    TfrmLoginChart Chart(*S, QString(), QDate(2026, 3, 9), QDate(2026, 3, 13));
    ASSERT_TRUE(Settled(Chart));
    ASSERT_EQ(Chart.Days().size(), 3);
    // The three logins on 12 March give that day a count of 1, not 3.
    EXPECT_EQ(Chart.Days().last().Count, 1);
    EXPECT_EQ(Chart.windowTitle(), QStringLiteral("客户上线统计图"));
    Chart.show();
    QApplication::processEvents();
    Shot(Chart, QStringLiteral("backoffice-login-chart.png"));
    // DayNumber maps milliseconds since the epoch onto the chart's day axis; the start of 12 March
    // maps exactly to 46093.
    EXPECT_DOUBLE_EQ(
        TLoginChartView::DayNumber(double(QDate(2026, 3, 12).startOfDay().toMSecsSinceEpoch())),
        46093.0);
    // Reading at the centre of the plot area gives a seven-character value and a day in the 46090
    // to 46099 range, which lies within days of the 46093 above.
    const auto [Value, Day] = Chart.View()->Readout(
        Chart.View()->chart()->mapToScene(Chart.View()->chart()->plotArea().center()));
    EXPECT_EQ(Value.size(), 7);
    EXPECT_TRUE(Day.startsWith(QStringLiteral("4609"))) << Day.toStdString();
}

TEST_P(CustomerWindowTest, AnOpenConnectionIsNotOpenedAgainAndAMissingOneWarns)
{
    auto S = Session(Admin());
    // The session is already connected, so a second Connect succeeds without opening again and the
    // connect count stays at 1.
    EXPECT_TRUE(Connect(*S));
    EXPECT_EQ(S->Connects(), 1);
    TBackOfficeSettings Missing;
    // A database path that cannot exist makes the connect fail, and the network warning is shown
    // with the warning caption.
    Missing.Database = QStringLiteral("/nonexistent/backoffice.db");
    TBackOfficeSession Broken(Missing, nullptr, Admin());
    EXPECT_FALSE(Connect(Broken));
    ASSERT_FALSE(Boxes.Entries().isEmpty());
    EXPECT_EQ(Boxes.Entries().last().Text, QStringLiteral("请检查网络是否连接正常！"));
    EXPECT_EQ(Boxes.Entries().last().Caption, QStringLiteral("警告"));
}

TEST_P(CustomerWindowTest, FollowUpReportFollowsTheViewerOwnerAndDepartmentNewestFirst)
{
    TCustomerStore Store(Db(), Engine());
    // Four follow-ups on customers A, B and D at distinct times; every case below expects them
    // newest first.
    for (const auto& [Letter, When, Text] : {std::tuple{'A', "2026-03-02 09:00", "回访一"},
                                             {'A', "2026-03-05 10:00", "回访二"},
                                             {'B', "2026-03-05 11:00", "李的跟进"},
                                             {'D', "2026-03-04 15:00", "企业跟进"}})
        ASSERT_TRUE(Store.SaveTrace(
            {0, No(Letter),
             QDateTime::fromString(QString::fromLatin1(When), QStringLiteral("yyyy-MM-dd hh:mm")),
             QString::fromUtf8(Text)},
            nullptr));
    // Customer D's report entry joins the contact name with the company name.
    const QString Company = QStringLiteral("王五【企业名称】：王氏贸易");
    const struct
    {
        TBackOfficeViewer Viewer;
        const char* Owner;
        const char* Dept;
        QStringList Rows; // customer|follow-up date|content
    } Cases[] = {
        {Admin(),
         "",
         "",
         {QStringLiteral("李四|2026-03-05 11:00:00|李的跟进"),
          QStringLiteral("张三|2026-03-05 10:00:00|回访二"),
          Company + QStringLiteral("|2026-03-04 15:00:00|企业跟进"),
          QStringLiteral("张三|2026-03-02 09:00:00|回访一")}},
        // Customer service sees its own department only; an advisor his and his juniors'.
        {Viewer("kefu01", 3, "D01"),
         "",
         "",
         {QStringLiteral("李四|2026-03-05 11:00:00|李的跟进"),
          QStringLiteral("张三|2026-03-05 10:00:00|回访二"),
          QStringLiteral("张三|2026-03-02 09:00:00|回访一")}},
        {Viewer("guwen02", 4, "D01"),
         "",
         "",
         {QStringLiteral("李四|2026-03-05 11:00:00|李的跟进")}},
        {Admin(),
         "guwen01",
         "",
         {QStringLiteral("张三|2026-03-05 10:00:00|回访二"),
          QStringLiteral("张三|2026-03-02 09:00:00|回访一")}},
        {Admin(), "", "D02", {Company + QStringLiteral("|2026-03-04 15:00:00|企业跟进")}},
    };
    for (const auto& C : Cases) {
        auto S = Session(C.Viewer);
        // Empty owner and department strings apply no filter, as the first administrator case,
        // which lists all four follow-ups, shows.
        TfrmTraceReport Report(*S, QString::fromLatin1(C.Owner), QString::fromLatin1(C.Dept));
        ASSERT_TRUE(Settled(Report));
        QStringList Rows;
        for (int R = 0; R < Report.Grid()->rowCount(); ++R)
            Rows << QStringList{Report.Grid()->item(R, 1)->text(),
                                Report.Grid()->item(R, 4)->text(),
                                Report.Grid()->item(R, 5)->text()}
                        .join(QLatin1Char('|'));
        EXPECT_EQ(Rows, C.Rows) << C.Viewer.UserID.toStdString() << " " << C.Owner << C.Dept;
        // The report's count is the bare number of rows, unlike the labelled count in the customer
        // window.
        EXPECT_EQ(Report.CountText(), QString::number(C.Rows.size()));
    }
}

// Instantiates every TEST_P above for each engine the macro supplies.
QUILLON_BACKOFFICE_ENGINES(CustomerWindowTest);

} // namespace
} // namespace quillon::test
