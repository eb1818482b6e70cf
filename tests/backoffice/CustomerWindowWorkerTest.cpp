/*
 * Checks that the back-office windows keep their event loop running while their database work
 * waits. To do this, t_customer is held from the fixture's own connection while a QTimer or
 * elapsed clock runs. Deletes, page fetches, searches and owner changes started during a hold must
 * finish once it is released, and only the newest request of a kind may reach the window. The
 * launcher tests write the engine's settings to an options file and build a TBackOfficeLauncher
 * from it. They then follow how its commands open, reuse and close windows and the connection,
 * since those windows appear later from the event loop.
 */
#include "CustomerFixture.h"
#include "WindowSupport.h"

#include "backoffice/TCustomerListModel.h"
#include "backoffice/TCustomerStore.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"
#include "ui/backoffice/TBackOfficeLauncher.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TCustomerSearchBar.h"
#include "ui/backoffice/TfrmChangeOwner.h"
#include "ui/backoffice/TfrmCustomer.h"
#include "ui/backoffice/TfrmLoginLog.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace quillon::test {
namespace {

// The customer list, its changes and the login log are read and written on the back office's
// worker thread; these tests hold the database up from another connection and show what the
// window does meanwhile.
class CustomerWindowWorkerTest : public CustomerTest
{
protected:
    // An options file naming this engine's database, as the launcher reads it.
    QString OptionsFile(const TempDir& Dir)
    {
        const QString Options = Dir.file(QStringLiteral("options.ini"));
        TIniFile Ini(Options);
        // The settings reach disk only through UpdateFile, which must succeed before the launcher
        // reads this path.
        Settings().Save(Ini);
        EXPECT_TRUE(Ini.UpdateFile());
        return Options;
    }

    // A failed connect is only a non-fatal expectation failure, and the session is still returned.
    std::unique_ptr<TBackOfficeSession> Session(const TBackOfficeViewer& V)
    {
        auto S = std::make_unique<TBackOfficeSession>(Settings(), nullptr, V);
        EXPECT_TRUE(Connect(*S));
        return S;
    }

    // Another member of staff is in the middle of changing the customers: writers wait, and
    // on PostgreSQL readers too.
    void HoldCustomers()
    {
        if (Engine() == TBackOfficeEngine::SQLite) {
            // BEGIN IMMEDIATE takes SQLite's write lock at once rather than at the first write, so
            // the hold is in force before any window statement runs.
            Exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            Exec(QStringLiteral("BEGIN"));
            // A plain BEGIN alone locks nothing on PostgreSQL; the explicit ACCESS EXCLUSIVE lock
            // is what makes other connections wait on t_customer.
            Exec(QStringLiteral("LOCK TABLE t_customer IN ACCESS EXCLUSIVE MODE"));
        }
    }
    // Ends either kind of hold; the locks are freed at commit, and the waiting statements can
    // proceed.
    void ReleaseCustomers() { Exec(QStringLiteral("COMMIT")); }

    static void SearchCustomer(TfrmCustomer& W, const QString& Name)
    {
        W.SearchBar()->findChild<QLineEdit*>(QStringLiteral("customer"))->setText(Name);
        W.Search();
    }

    static QStringList Names(const TfrmCustomer& W)
    {
        // Reads CustName from each loaded record rather than a display column, so the result does
        // not depend on column order.
        QStringList Out;
        for (int R = 0; R < W.Model()->rowCount(); ++R)
            Out << W.Model()->RecordAt(R).value(QStringLiteral("CustName")).toString();
        return Out;
    }

    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

TEST_P(CustomerWindowWorkerTest, ADeleteWaitingForALockLeavesTheWindowResponsive)
{
    auto S = Session(Admin());
    TfrmCustomer W(*S, QString());
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(Settled(W));
    ASSERT_EQ(W.Model()->rowCount(), 4);
    for (int Row : {0, 1})
        W.Grid()->selectionModel()->select(W.Model()->index(Row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);

    HoldCustomers();
    int Ticks = 0;
    QTimer Ticker;
    // A 10 ms timer counts event-loop turns, and at least 3 ticks during the 400 ms wait show the
    // GUI thread kept dispatching while the delete was blocked.
    QObject::connect(&Ticker, &QTimer::timeout, [&] { ++Ticks; });
    Ticker.start(10);
    Boxes.Answers = {true};
    QElapsedTimer Clock;
    Clock.start();
    W.DeleteSelected();
    // The call must return in under 250 ms even though the statement is blocked, so DeleteSelected
    // only starts the work.
    EXPECT_LT(Clock.elapsed(), 250) << "the delete ran on the GUI thread";
    QTest::qWait(400);
    EXPECT_TRUE(W.IsBusy());
    EXPECT_GE(Ticks, 3) << "the event loop stopped while the statement waited";
    // The rows stay until the worker reports the delete done.
    EXPECT_EQ(W.Model()->rowCount(), 4);

    ReleaseCustomers();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.Model()->rowCount(), 2);
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 2"));
    // Exactly one box is expected, the confirmation, with no error box caused by the wait.
    EXPECT_EQ(Boxes.Texts().size(), 1) << Boxes.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(CustomerWindowWorkerTest, FurtherPagesAreReadOnTheWorkerWhileTheWindowResponds)
{
    // 250 extra customers, each with its own operator in D01, so with the four seeded ones the
    // list runs past one page.
    for (int I = 0; I < 250; ++I) {
        // Ids run from p000 to p249, zero-padded to three digits.
        const QString Id = QStringLiteral("p%1").arg(I, 3, 10, QLatin1Char('0'));
        Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID) "
                            "VALUES (?, ?, 1, 'D01')"),
             {Id, Id});
        Exec(QStringLiteral("INSERT INTO t_customer (OperID, BOperID, CustName) "
                            "VALUES (?, 'guwen01', ?)"),
             {Id, Id});
    }
    auto S = Session(Admin());
    TfrmCustomer W(*S, QString());
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(Settled(W));
    ASSERT_EQ(W.Model()->rowCount(), TCustomerListModel::PageSize);
    ASSERT_TRUE(W.Model()->canFetchMore({}));

    HoldCustomers();
    int Ticks = 0;
    QTimer Ticker;
    QObject::connect(&Ticker, &QTimer::timeout, [&] { ++Ticks; });
    Ticker.start(10);
    // While a page is still on its way, further fetches add nothing, and canFetchMore turns false
    // at once, so the view stops asking.
    W.Model()->fetchMore({});
    W.Model()->fetchMore({}); // the view asks again while the page is on its way
    EXPECT_EQ(W.Model()->rowCount(), TCustomerListModel::PageSize);
    EXPECT_FALSE(W.Model()->canFetchMore({}));
    QTest::qWait(300);
    EXPECT_GE(Ticks, 3) << "the event loop stopped while the page was read";

    ReleaseCustomers();
    // Once released, the pending read brings the list to all 254 rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return W.Model()->rowCount() == 254; }, WaitMs));
    // The extra wait gives a duplicate page time to arrive before the count is checked again.
    QTest::qWait(100);
    EXPECT_EQ(W.Model()->rowCount(), 254) << "a page was added twice";
    EXPECT_FALSE(W.Model()->canFetchMore({}));
    EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(CustomerWindowWorkerTest, OnlyTheNewestSearchReachesTheGrid)
{
    auto S = Session(Admin());
    TfrmCustomer W(*S, QString());
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(Settled(W));
    // Both spies must fire exactly once across the two searches, so the older result never reset
    // the model or announced a load.
    QSignalSpy Resets(W.Model(), &QAbstractItemModel::modelReset);
    QSignalSpy Shown(&W, &TfrmCustomer::ListLoaded);

    // On PostgreSQL the first search is still waiting when the user asks again.
    if (Engine() == TBackOfficeEngine::PostgreSQL)
        HoldCustomers();
    // On SQLite the two searches run back to back with no hold; on either engine only the second
    // search's result may reach the grid.
    SearchCustomer(W, QStringLiteral("张"));
    SearchCustomer(W, QStringLiteral("李"));
    if (Engine() == TBackOfficeEngine::PostgreSQL) {
        QTest::qWait(100);
        // The first search is still blocked, so the window reports itself busy.
        EXPECT_TRUE(W.IsBusy());
        ReleaseCustomers();
    }
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Names(W), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 1"));
    EXPECT_EQ(Resets.count(), 1);
    EXPECT_EQ(Shown.count(), 1);
}

TEST_P(CustomerWindowWorkerTest, AWindowClosedBeforeItsListArrivesIsLeftAlone)
{
    auto S = Session(Admin());
    // The window is deleted right after its search starts, while the worker may still be reading
    // for it.
    auto* W = new TfrmCustomer(*S, QString());
    SearchCustomer(*W, QStringLiteral("张"));
    delete W;
    // Waiting until the worker is idle ensures the abandoned result has been handled before the
    // next window opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !S->Worker().IsBusy(); }, WaitMs));
    // The worker still serves the next window.
    TfrmCustomer Next(*S, QString());
    Next.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(Settled(Next));
    EXPECT_EQ(Next.Model()->rowCount(), 4);
}

TEST_P(CustomerWindowWorkerTest, ChangingTheOwnerWaitsWithTheDialogDisabled)
{
    auto S = Session(Admin());
    // Customers A and C are passed with the names the dialog shows for them.
    TfrmChangeOwner Dialog(*S, {No('A'), No('C')}, {QStringLiteral("张三"), QStringLiteral("丙")});
    ASSERT_TRUE(Settled(Dialog));
    QComboBox* Owner = Dialog.OwnerBox();
    // findData looks the owner up by the id stored as item data; an index above 0 shows it was
    // found and is not the first entry.
    Owner->setCurrentIndex(Owner->findData(QStringLiteral("guwen02")));
    ASSERT_GT(Owner->currentIndex(), 0);
    HoldCustomers();
    Boxes.Answers = {true};
    // Confirm asks first and then starts the change on the worker. While the hold lasts, the
    // dialog stays disabled and unresolved.
    Dialog.Confirm();
    ASSERT_FALSE(Boxes.Entries().isEmpty());
    EXPECT_EQ(Boxes.Entries().last().Text, QStringLiteral("您确认更换吗？"));
    EXPECT_EQ(Boxes.Entries().last().Buttons, TAnswerButtons::YesNo);
    QTest::qWait(200);
    EXPECT_FALSE(Dialog.isEnabled());
    EXPECT_EQ(Dialog.result(), 0);
    ReleaseCustomers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog.result() == QDialog::Accepted; }, WaitMs))
        << Boxes.Texts().join(QLatin1Char('|')).toStdString();
    TCustomerStore Store(Db(), Engine());
    // Both records now belong to guwen02.
    for (int N : {No('A'), No('C')})
        EXPECT_EQ(Store.LoadCustomer(N, nullptr).value(QStringLiteral("BOperID")).toString(),
                  QStringLiteral("guwen02"));
}

TEST_P(CustomerWindowWorkerTest, LoginLogListsAllPeriodsThenThoseOfTheChosenDays)
{
    const QString Log = QStringLiteral("INSERT INTO t_login_log (operid, UpLoginDate, "
                                       "DownLoginDate, OnLineTimes) VALUES (?, ?, ?, ?)");
    // Two logins for ca and one for cb; the log opened for ca lists only ca's periods, newest
    // first, and cb's login never appears.
    Exec(Log, {QStringLiteral("ca"), QStringLiteral("2026-03-12 08:00:00"),
               QStringLiteral("2026-03-12 08:05:00"), 5});
    Exec(Log, {QStringLiteral("ca"), QStringLiteral("2026-03-12 13:00:00"),
               QStringLiteral("2026-03-12 14:00:00"), 60});
    Exec(Log, {QStringLiteral("cb"), QStringLiteral("2026-03-12 09:00:00"),
               QStringLiteral("2026-03-12 09:30:00"), 30});
    auto S = Session(Admin());
    TfrmLoginLog W(*S, QStringLiteral("ca"));
    ASSERT_TRUE(Settled(W));
    auto Rows = [&] {
        QStringList Out;
        for (int R = 0; R < W.Grid()->rowCount(); ++R) {
            QStringList Cells;
            for (int C = 0; C < W.Grid()->columnCount(); ++C)
                Cells << W.Grid()->item(R, C)->text();
            Out << Cells.join(QLatin1Char('|'));
        }
        return Out;
    };
    EXPECT_EQ(W.CountText(), QStringLiteral("3"));
    EXPECT_EQ(Rows(), (QStringList{
                          QStringLiteral("ca|甲|60|2026-03-12 13:00:00|2026-03-12 14:00:00"),
                          QStringLiteral("ca|甲|5|2026-03-12 08:00:00|2026-03-12 08:05:00"),
                          QStringLiteral("ca|甲|60|2026-03-10 23:30:00|2026-03-11 00:30:00"),
                      }));

    // The second query is asked before the first is shown: only the second one lands.
    QSignalSpy Shown(&W, &TfrmLoginLog::Loaded);
    W.SetDays(QDate(2026, 3, 12), QDate(2026, 3, 12));
    W.Search();
    W.SetDays(QDate(2026, 3, 10), QDate(2026, 3, 11));
    W.Search();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Shown.count(), 1);
    EXPECT_EQ(W.CountText(), QStringLiteral("1"));
    // Days 10 to 11 March pick the period that starts late on the 10th and ends on the 11th.
    EXPECT_EQ(Rows(),
              QStringList{QStringLiteral("ca|甲|60|2026-03-10 23:30:00|2026-03-11 00:30:00")});

    // A range with no periods gives a count of 0 and an empty grid.
    W.SetDays(QDate(2026, 3, 1), QDate(2026, 3, 2));
    W.Search();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.CountText(), QStringLiteral("0"));
    EXPECT_EQ(W.Grid()->rowCount(), 0);
}

TEST_P(CustomerWindowWorkerTest, TheContactMenusLoginLogShowsThatAccountsPeriods)
{
    TempDir Dir;
    TBackOfficeLauncher Launcher(TBackOfficeSettings::Load(TIniFile(OptionsFile(Dir))), nullptr);
    QString Shown;
    // The log opens once the connection is, from the event loop: watch for it.
    QTimer Watch;
    // The log runs as a modal widget from the event loop, so this timer inspects it and rejects it
    // to end the modal run.
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Log = qobject_cast<TfrmLoginLog*>(QApplication::activeModalWidget());
        if (!Log)
            return;
        Watch.stop();
        EXPECT_TRUE(Settled(*Log));
        // Records the count and the first row's account, joined by a bar.
        Shown = Log->CountText() + QLatin1Char('|') + Log->Grid()->item(0, 0)->text();
        Log->reject();
    });
    Watch.start(20);
    Launcher.OpenLoginLog(Admin(), QStringLiteral("ca"), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Shown.isEmpty(); }, WaitMs));
    EXPECT_EQ(Shown, QStringLiteral("1|ca"));
    // Nothing else keeps the connection, so it closes with the log.
    ASSERT_NE(Launcher.Session(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Launcher.Session()->Database().IsOpen(); }, WaitMs));
}

TEST_P(CustomerWindowWorkerTest, TheContactMenusAdvisorBoxReadsTheCustomerAndLetsGo)
{
    TempDir Dir;
    TBackOfficeLauncher Launcher(TBackOfficeSettings::Load(TIniFile(OptionsFile(Dir))), nullptr);
    Launcher.ShowCustomerAdvisor(Admin(), QStringLiteral("ca"), nullptr);
    // The box comes once the database answers, and a second command meanwhile adds none.
    EXPECT_TRUE(Boxes.Texts().isEmpty());
    Launcher.ShowCustomerAdvisor(Admin(), QStringLiteral("ca"), nullptr);
    // The 50 ms after the first box gives any second box time to appear before the exact list is
    // compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Boxes.Texts().isEmpty(); }, WaitMs));
    QTest::qWait(50);
    EXPECT_EQ(Boxes.Texts(),
              QStringList{QStringLiteral(
                  "市场类型：【大鱼】  财富顾问：顾问一【guwen01】  资金量【100】")});
    ASSERT_NE(Launcher.Session(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Launcher.Session()->Database().IsOpen(); }, WaitMs));
}

// The customer window of a viewer, opened as the menu does: it comes once the connection is.
TfrmCustomer* OpenedCustomers(TBackOfficeLauncher& Launcher, const TBackOfficeViewer& V)
{
    // OpenCustomers returns the window at once when it can. Otherwise it returns null, and the
    // window is opened later from the event loop.
    if (TfrmCustomer* Now = Launcher.OpenCustomers(V, QString(), nullptr))
        return Now;
    return QTest::qWaitFor([&] { return Launcher.Customers() != nullptr; }, WaitMs)
               ? Launcher.Customers()
               : nullptr;
}

TEST_P(CustomerWindowWorkerTest, AnotherViewersCommandClosesTheWindowOfTheOneBefore)
{
    TempDir Dir;
    TBackOfficeLauncher Launcher(TBackOfficeSettings::Load(TIniFile(OptionsFile(Dir))), nullptr);
    const QPointer<TfrmCustomer> First = OpenedCustomers(Launcher, Admin());
    ASSERT_FALSE(First.isNull());
    ASSERT_TRUE(Settled(*First));
    // The same viewer asking again gets the same window back.
    EXPECT_EQ(Launcher.OpenCustomers(Admin(), QString(), nullptr), First.data());

    // The next viewer never sees the window of the one before, and that window keeps its
    // connection until it is gone.
    const QPointer<TfrmCustomer> Next = OpenedCustomers(Launcher, Viewer("kefu09", 3, "D01"));
    ASSERT_FALSE(Next.isNull());
    EXPECT_NE(Next.data(), First.data());
    // The QPointer turns null once the earlier viewer's window has been deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return First.isNull(); }, WaitMs));
    ASSERT_FALSE(Next.isNull());
    EXPECT_TRUE(Settled(*Next));
}

TEST_P(CustomerWindowWorkerTest, CommandsGivenWhileTheConnectionOpensOpenOneWindow)
{
    TempDir Dir;
    TBackOfficeLauncher Launcher(TBackOfficeSettings::Load(TIniFile(OptionsFile(Dir))), nullptr);
    // Both commands come while the connection is still opening, so both return null.
    EXPECT_EQ(Launcher.OpenCustomers(Admin(), QString(), nullptr), nullptr);
    EXPECT_EQ(Launcher.OpenCustomers(Admin(), QString(), nullptr), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Launcher.Customers() != nullptr; }, WaitMs));
    QTest::qWait(100);
    int Windows = 0;
    // Counting top-level customer windows shows the second command did not open another one.
    for (QWidget* W : QApplication::topLevelWidgets())
        Windows += qobject_cast<TfrmCustomer*>(W) != nullptr;
    EXPECT_EQ(Windows, 1);
    // Both commands shared one connection attempt.
    EXPECT_EQ(Launcher.Session()->Connects(), 1);
    ASSERT_TRUE(Settled(*Launcher.Customers()));
}

// Instantiates every TEST_P above for each engine the macro supplies.
QUILLON_BACKOFFICE_ENGINES(CustomerWindowWorkerTest);

} // namespace
} // namespace quillon::test
