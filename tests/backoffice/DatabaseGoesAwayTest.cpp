/*
 * Each test runs once per back-office engine, but only PostgreSQL goes on, because only a server
 * can be stopped and started again under a running test. The first test keeps a customer window
 * open while the shared local server stops. It checks that the failure shows as one message box
 * and that the next refresh works again with no reconnect call in between. The second test stops
 * the server while a large two-table delete is waiting on a lock, and checks that the delete lands
 * whole or not at all. TearDown always resumes the server, so a failed assertion during the outage
 * does not strand later tests.
 */
#include "CustomerFixture.h"
#include "WindowSupport.h"

#include "backoffice/TCustomerListModel.h"
#include "backoffice/TCustomerStore.h"
#include "backoffice/TSqlStatement.h"
#include "support/LocalPostgres.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TfrmCustomer.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <thread>

namespace quillon::test {
namespace {

// Only compared as a prefix with startsWith, so whatever the code appends after it, such as a
// reason, is not checked.
const QString Lost = QStringLiteral("与后台数据库的连接断开了");

// The server is stopped under an open window and started again; the window stays, says what
// happened, and its next action finds the server by itself.
class DatabaseGoesAwayTest : public CustomerTest
{
protected:
    void SetUp() override
    {
        // The skip comes before CustomerTest::SetUp, so no fixture data is written for an engine
        // that would not run.
        if (GetParam() != TBackOfficeEngine::PostgreSQL)
            GTEST_SKIP() << "an embedded file does not go away";
        CustomerTest::SetUp();
    }
    void TearDown() override
    {
        // Whatever happened, the next test finds a running server.
        if (GetParam() == TBackOfficeEngine::PostgreSQL)
            LocalPostgres::Instance().Resume();
    }

    // Runs a scalar query on the fixture's own connection. A failed query is a non-fatal failure
    // here, and the invalid result turns into 0 through toInt, so the caller's comparison still
    // runs.
    int Count(const QString& Sql)
    {
        QString Error;
        bool Ok = false;
        const int N = TSqlStatement(Sql).Scalar(Db(), &Error, &Ok).toInt();
        EXPECT_TRUE(Ok) << Error.toStdString();
        return N;
    }

    TRecordingMessageBoxService Boxes;
    // Declared after Boxes, so it is built after it and destroyed before it. While it lives, the
    // windows' message boxes are recorded in Boxes instead of being shown.
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

TEST_P(DatabaseGoesAwayTest, TheCustomerWindowSaysSoAndReconnectsOnTheNextAction)
{
    TBackOfficeSession S(Settings(), nullptr, Admin());
    ASSERT_TRUE(Connect(S));
    TfrmCustomer W(S, QString());
    // W lives on the stack, so deletion on close is turned off; Qt would otherwise delete it a
    // second time if it were closed.
    W.setAttribute(Qt::WA_DeleteOnClose, false);
    W.show();
    ASSERT_TRUE(Settled(W));
    // Four rows come from the customer fixture's data; the same count is expected again after the
    // server comes back.
    ASSERT_EQ(W.Model()->rowCount(), 4);

    QString Error;
    ASSERT_TRUE(LocalPostgres::Instance().Stop(&Error)) << Error.toStdString();
    W.Refresh();
    ASSERT_TRUE(Settled(W));
    // Exactly one box, so a refresh that fails reports the loss once and does not report each
    // failed statement separately.
    ASSERT_EQ(Boxes.Entries().size(), 1);
    EXPECT_TRUE(Boxes.Entries()[0].Text.startsWith(Lost)) << Boxes.Entries()[0].Text.toStdString();
    EXPECT_TRUE(W.isVisible());
    // A statement of the GUI's own connection says the same.
    QString GuiError;
    // Reuses the session's own database handle. The store must neither return a row with "No" nor
    // give an error other than the lost-connection prefix.
    EXPECT_FALSE(TCustomerStore(S.Database().Database(), S.Database().Engine())
                     .LoadCustomer(No('A'), &GuiError)
                     .contains(QStringLiteral("No")));
    EXPECT_TRUE(GuiError.startsWith(Lost)) << GuiError.toStdString();

    // Nothing reconnects the session explicitly after Resume, so the Refresh below has to
    // re-establish the connection by itself.
    ASSERT_TRUE(LocalPostgres::Instance().Resume(&Error)) << Error.toStdString();
    Boxes.Clear();
    W.Refresh();
    ASSERT_TRUE(Settled(W));
    EXPECT_TRUE(Boxes.Entries().isEmpty()) << Boxes.Texts().join(u'|').toStdString();
    EXPECT_EQ(W.Model()->rowCount(), 4);
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 4"));
    GuiError.clear();
    // Reading customer A through the same handle proves that the session's connection, and not
    // only the window's, works again.
    EXPECT_EQ(TCustomerStore(S.Database().Database(), S.Database().Engine())
                  .LoadCustomer(No('A'), &GuiError)
                  .value(QStringLiteral("No"))
                  .toInt(),
              No('A'))
        << GuiError.toStdString();
}

// A delete of many records is under way when the server stops: afterwards either every record
// is gone or none, and the caller's answer says which.
TEST_P(DatabaseGoesAwayTest, ADeleteCutOffByTheServerStoppingIsWhollyInOrOut)
{
    // 3000 customers, each given one trace row by the next insert, so the delete below spans two
    // tables.
    constexpr int Many = 3000;
    Exec(QStringLiteral("INSERT INTO t_customer (OperID, BOperID, CustName) SELECT 'x' || g, "
                        "'kefu01', 'many' FROM generate_series(1, %1) g")
             .arg(Many));
    Exec(QStringLiteral("INSERT INTO t_custtrace (CustNo, tracecont) SELECT No, 'f' FROM "
                        "t_customer WHERE CustName = 'many'"));
    QList<int> Nos;
    {
        QSqlQuery Q;
        QString Error;
        ASSERT_TRUE(TSqlStatement(QStringLiteral("SELECT No FROM t_customer WHERE CustName = "
                                                 "'many' ORDER BY No"))
                        .Exec(Db(), Q, &Error));
        while (Q.next())
            Nos << Q.value(0).toInt();
    }
    ASSERT_EQ(Nos.size(), Many);

    // Another connection holds the last record, so the delete is still waiting for it when the
    // server stops, however fast the machine.
    QSqlDatabase Holder = QSqlDatabase::cloneDatabase(Db(), QStringLiteral("holder"));
    // The clone opens a second connection named "holder" with the same settings. Its lock belongs
    // to a different session from the deleter's.
    ASSERT_TRUE(Holder.open()) << Holder.lastError().text().toStdString();
    ASSERT_TRUE(Holder.transaction());
    QSqlQuery Hold(Holder);
    // FOR UPDATE inside the open transaction keeps the last record locked until that transaction
    // ends, which here happens only when the server stops.
    ASSERT_TRUE(Hold.exec(
        QStringLiteral("SELECT No FROM t_customer WHERE No = %1 FOR UPDATE").arg(Nos.last())));

    // Started is atomic because the main thread polls it. Deleted and DeleteError are plain
    // variables, read only after join, which orders them.
    std::atomic<bool> Started = false;
    bool Deleted = true;
    QString DeleteError;
    std::thread Deleter([&] {
        // The thread opens its own connection, because a Qt SQL connection is not shared across
        // threads.
        TBackOfficeDatabase Own;
        if (!Own.Open(Settings(), QString(), &DeleteError)) {
            Deleted = false;
            // Started is set on the failure path as well; otherwise the wait loop below would
            // never end.
            Started = true;
            return;
        }
        TCustomerStore Store(Own.Database(), Own.Engine());
        Started = true;
        Deleted = Store.DeleteCustomers(Nos, &DeleteError);
    });
    while (!Started)
        QThread::msleep(1);
    // The extra 150 ms lets the delete reach the locked row. Even if it has not yet, the lock
    // still guarantees it cannot finish before the stop.
    QThread::msleep(150);
    QString Error;
    ASSERT_TRUE(LocalPostgres::Instance().Stop(&Error)) << Error.toStdString();
    Deleter.join();
    // Every query and handle on "holder" is released before removeDatabase, which Qt requires for
    // a connection that is still referenced.
    Hold = QSqlQuery();
    Holder.close();
    Holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    ASSERT_TRUE(LocalPostgres::Instance().Resume(&Error)) << Error.toStdString();

    const int Customers = Count(QStringLiteral("SELECT COUNT(*) FROM t_customer WHERE CustName = "
                                               "'many'"));
    const int Traces = Count(QStringLiteral("SELECT COUNT(*) FROM t_custtrace WHERE tracecont = "
                                            "'f'"));
    // Both tables must agree: 0 and 0 when the caller was told the delete succeeded, 3000 and 3000
    // when it was told otherwise.
    EXPECT_EQ(Customers, Deleted ? 0 : Many);
    EXPECT_EQ(Traces, Deleted ? 0 : Many);
    EXPECT_FALSE(Deleted) << "the delete finished although a record it needed was held";
}

QUILLON_BACKOFFICE_ENGINES(DatabaseGoesAwayTest);

} // namespace
} // namespace quillon::test
