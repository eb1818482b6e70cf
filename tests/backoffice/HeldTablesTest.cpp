/*
 * Checks that back-office windows run their database statements without blocking the GUI thread
 * and give up cleanly when a table is held. SetUp seeds a row in every table the cases read. It
 * then opens an admin session, an expert session and a launcher, all on settings that cap waits at
 * one second. The single test walks a case table. Each case may prepare a window, then Exec holds
 * the case's table in an open transaction and the action runs. On engines where it waits, the test
 * checks the one timeout error, rolls back and repeats the action, then compares what the window
 * shows.
 */
#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "backoffice/TRecordTableModel.h"
#include "backoffice/TRoomScheduleModel.h"
#include "backoffice/TSqlStatement.h"
#include "support/LocalFtpServer.h"
#include "support/TempDir.h"
#include "ui/backoffice/TBackOfficeLauncher.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TCustomerTracePage.h"
#include "ui/backoffice/TRecordFields.h"
#include "ui/backoffice/TfrmChangeOwner.h"
#include "ui/backoffice/TfrmCustomerEdit.h"
#include "ui/backoffice/TfrmExpert.h"
#include "ui/backoffice/TfrmOperator.h"
#include "ui/backoffice/TfrmRelations.h"
#include "ui/backoffice/TfrmRoomSchedule.h"
#include "ui/backoffice/TfrmSmsLog.h"
#include "ui/backoffice/TfrmSubscribers.h"
#include "ui/backoffice/TfrmTraceReport.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <functional>

namespace quillon::test {
namespace {

// Timeout errors must start with this text; startsWith lets a window append details.
const QString TimedOut =
    QStringLiteral("要读写的数据正被其他用户占用，等待超时，操作已取消，请稍后重试。");

// Another member of staff holds a table the window reads or writes. Each window keeps
// handling events while its statement waits, gives up after the time limit saying why in
// Chinese, and the same action goes through once the table is free. On SQLite readers never
// wait for a writer, so there only the writes give up.
class HeldTablesTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDir(Site.path()).mkpath(QStringLiteral("expert")));
        Exec(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName) VALUES ('D01', '上海')"));
        Exec(QStringLiteral("INSERT INTO T_Belong (BID, BName) VALUES ('0101', '上海营业部')"));
        Exec(QStringLiteral("INSERT INTO T_OperType (TypeID, TypeName) VALUES (1, '客户')"));
        const std::tuple<const char*, const char*, int, const char*> Accounts[] = {
            {"admin", "管理员", 99, ""},
            {"k1", "客服", 3, "D01"},
            {"e1", "王金山", 2, "D01"},
            {"c1", "张三", 1, "D01"}};
        for (const auto& [Id, Name, Type, Dept] : Accounts)
            Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID) "
                                "VALUES (?, ?, ?, ?)"),
                 {QString::fromLatin1(Id), QString::fromUtf8(Name), Type,
                  QString::fromLatin1(Dept)});
        Exec(QStringLiteral("INSERT INTO t_customer (OperID, BOperID, CustName, RegDate) "
                            "VALUES ('c1', 'k1', '张三', '2026-03-01 00:00:00')"));
        // No is assigned by the database, so it is read back for the windows and the trace row.
        CustNo = Number(QStringLiteral("SELECT No FROM t_customer"));
        Exec(QStringLiteral("INSERT INTO t_custtrace (CustNo, tracedate, tracecont) "
                            "VALUES (?, '2026-03-02 09:00:00', '回访')"),
             {CustNo});
        Exec(QStringLiteral("INSERT INTO t_expert (operid, DeptID, ExpName, RegDate) "
                            "VALUES ('e1', 'D01', '王', '2026-03-01 00:00:00')"));
        Exec(QStringLiteral(
            "INSERT INTO t_userrel (expertid, custid, GetSms) VALUES ('e1', 'c1', 1)"));
        // Two rooms, so the schedule case can move between rows.
        for (const char* Room : {"甲", "乙"})
            Exec(QStringLiteral("INSERT INTO T_ChatRoom (RoomName) VALUES (?)"),
                 {QString::fromUtf8(Room)});
        // A one-second limit keeps each held case short. The launcher uses the same settings.
        TBackOfficeSettings Limited = Settings();
        Limited.TimeoutSeconds = 1;
        Admin = std::make_unique<TBackOfficeSession>(
            Limited, nullptr, TBackOfficeViewer{QStringLiteral("admin"), 99, {}});
        Expert = std::make_unique<TBackOfficeSession>(
            Limited, nullptr, TBackOfficeViewer{QStringLiteral("e1"), 2, QStringLiteral("D01")});
        ASSERT_TRUE(Connect(*Admin));
        ASSERT_TRUE(Connect(*Expert));
        Launcher = std::make_unique<TBackOfficeLauncher>(Limited, nullptr);
    }

    int Number(const QString& Sql)
    {
        QString Error;
        return TSqlStatement(Sql).Scalar(Db(), &Error).toInt();
    }

    // On SQLite, BEGIN IMMEDIATE takes the database-wide write lock whatever Table is. On
    // PostgreSQL, ACCESS EXCLUSIVE on the named table also blocks reads. The hold lasts until the
    // test's ROLLBACK.
    void Hold(const QString& Table)
    {
        if (Engine() == TBackOfficeEngine::SQLite) {
            Exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            Exec(QStringLiteral("BEGIN"));
            Exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(Table));
        }
    }

    // Recorded box texts of one kind, in the order shown.
    QStringList Boxed(TMessageKind Kind) const
    {
        QStringList Out;
        for (const auto& E : Boxes.Entries())
            if (E.Kind == Kind)
                Out << E.Text;
        return Out;
    }
    QStringList Errors() const { return Boxed(TMessageKind::Error); }

    // FTP settings only, with an empty web host.
    TExpertFileServer Files() const
    {
        return {Ftp.host(), Ftp.port(), Ftp.userName(), Ftp.password(), QString()};
    }

    TempDir Site;
    LocalFtpServer Ftp{Site.path()};
    int CustNo = 0;
    std::unique_ptr<TBackOfficeSession> Admin;
    std::unique_ptr<TBackOfficeSession> Expert;
    std::unique_ptr<TBackOfficeLauncher> Launcher;
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

TEST_P(HeldTablesTest, WindowsWaitingForAHeldTableGiveUpInChineseWhileEventsFlow)
{
    std::unique_ptr<TfrmCustomerEdit> Customer;
    std::unique_ptr<TfrmTraceReport> Report;
    std::unique_ptr<TfrmRelations> Relations;
    std::unique_ptr<TfrmSubscribers> Subscribers;
    std::unique_ptr<TfrmExpert> Experts;
    std::unique_ptr<TfrmOperator> Accounts;
    std::unique_ptr<TfrmChangeOwner> Owners;
    std::unique_ptr<TfrmSmsLog> Allocations;
    std::unique_ptr<TfrmRoomSchedule> Schedule;
    // The opener lambdas are shared by the read cases and by the Prepare steps of the write cases.
    const auto OpenCustomer = [&] {
        Customer = std::make_unique<TfrmCustomerEdit>(*Admin, CustNo, true);
    };
    const auto OpenRelations = [&] {
        Relations = std::make_unique<TfrmRelations>(*Admin, TfrmRelations::TKind::Experts,
                                                    QStringLiteral("c1"));
    };
    const auto OpenSchedule = [&] { Schedule = std::make_unique<TfrmRoomSchedule>(*Admin); };
    // Returns an empty name for a row not yet loaded, so Shown can be called before the model
    // holds both rooms.
    const auto RoomName = [&](int Row) {
        return Row < Schedule->Model()->rowCount() ? Schedule->Model()->Row(Row).RoomName
                                                   : QString();
    };
    // The box is the answer: it comes later, once the connection is open and the read is done.
    const auto AdvisorBusy = [&] {
        return Boxed(TMessageKind::Information).isEmpty() && Errors().isEmpty();
    };
    // The answer is set before DeleteSelected, so its confirmation is answered Yes.
    const auto SelectAllExperts = [&] {
        Experts->Grid()->selectAll();
        Boxes.Answers = {true};
    };
    // Table is the table held during Act. Write makes SQLite wait as well. Busy is polled until
    // the statement ends. Shown is read afterwards and compared with Expected.
    struct TCase
    {
        const char* Name;
        const char* Table;
        bool Write;
        std::function<void()> Prepare; // before the table is held
        std::function<void()> Act;
        std::function<bool()> Busy;
        std::function<QString()> Shown;
        QString Expected;
    };
    const TCase Cases[] = {
        {"customer record", "t_customer", false, nullptr, OpenCustomer,
         [&] { return Customer->IsBusy(); },
         [&] { return Customer->Fields().Value(QStringLiteral("CustName")).toString(); },
         QStringLiteral("张三")},
        {"follow-up report", "t_custtrace", false, nullptr,
         [&] { Report = std::make_unique<TfrmTraceReport>(*Admin, QString(), QString()); },
         [&] { return Report->IsBusy(); }, [&] { return Report->CountText(); },
         QStringLiteral("1")},
        {"relation editor", "t_userrel", false, nullptr, OpenRelations,
         [&] { return Relations->IsBusy(); },
         [&] {
             return Relations->List()->item(0) ? Relations->List()->item(0)->text() : QString();
         },
         QStringLiteral("王金山（e1）【已经订阅短信指令】")},
        {"subscriber list", "t_userrel", false, nullptr,
         [&] { Subscribers = std::make_unique<TfrmSubscribers>(*Expert); },
         [&] { return Subscribers->IsBusy(); }, [&] { return Subscribers->windowTitle(); },
         QStringLiteral("已订阅短信指令的客户  共：1个")},
        {"expert list", "t_expert", false, nullptr,
         [&] { Experts = std::make_unique<TfrmExpert>(*Admin, Files(), QString()); },
         [&] { return Experts->IsBusy(); }, [&] { return Experts->CountText(); },
         QStringLiteral("专家总数 1")},
        {"account lookups", "T_Belong", false, nullptr,
         [&] { Accounts = std::make_unique<TfrmOperator>(*Admin, nullptr); },
         [&] { return Accounts->IsBusy(); },
         [&] {
             return static_cast<QComboBox*>(Accounts->Fields().Widget(QStringLiteral("BID")))
                 ->itemText(0);
         },
         QStringLiteral("上海营业部")},
        {"owner choice", "t_operator", false, nullptr,
         [&] {
             Owners = std::make_unique<TfrmChangeOwner>(*Admin, QList<int>{CustNo},
                                                        QStringList{QStringLiteral("张三")});
         },
         [&] { return Owners->IsBusy(); },
         [&] { return QString::number(Owners->OwnerBox()->count()); }, QStringLiteral("4")},
        {"allocation log", "T_SmsManage_Operator", false,
         [&] {
             Exec(QStringLiteral("INSERT INTO T_SmsManage_Operator (IDate, IOperID, INums) "
                                 "VALUES ('2026-03-01 00:00:00', 'admin', 5)"));
         },
         [&] { Allocations = std::make_unique<TfrmSmsLog>(*Admin); },
         [&] { return Allocations->IsBusy(); },
         [&] { return QString::number(Allocations->Model()->rowCount()); }, QStringLiteral("1")},
        {"room schedule", "T_ChatRoom", false, nullptr, OpenSchedule,
         [&] { return Schedule->IsBusy(); }, [&] { return RoomName(0) + RoomName(1); },
         QStringLiteral("甲乙")},
        {"customer advisor", "t_customer", false,
         [&] {
             // Gives the advisor box values to show. The advisor k1 comes from the BOperID seeded
             // in SetUp.
             Exec(QStringLiteral(
                 "UPDATE t_customer SET MarketType = 2, Moneys = 100 WHERE OperID = 'c1'"));
         },
         [&] {
             Launcher->ShowCustomerAdvisor(TBackOfficeViewer{QStringLiteral("admin"), 99, {}},
                                           QStringLiteral("c1"), nullptr);
         },
         AdvisorBusy, [&] { return Boxed(TMessageKind::Information).join(QLatin1Char('|')); },
         QStringLiteral("市场类型：【大鱼】  财富顾问：客服【k1】  资金量【100】")},
        {"relation save", "t_userrel", true,
         [&] {
             OpenRelations();
             ASSERT_TRUE(Settled(*Relations));
             // With every relation unticked, the save must leave t_userrel empty.
             Relations->TickAll(false);
         },
         [&] { Relations->Save(); }, [&] { return Relations->IsBusy(); },
         [&] { return QString::number(Number(QStringLiteral("SELECT COUNT(*) FROM t_userrel"))); },
         QStringLiteral("0")},
        {"follow-up delete", "t_custtrace", true,
         [&] {
             OpenCustomer();
             ASSERT_TRUE(Settled(*Customer));
             // Selects the only follow-up row, so a successful delete leaves a count of 0.
             Customer->TracePage()->Grid()->selectRow(0);
         },
         [&] {
             Boxes.Answers = {true};
             Customer->TracePage()->DeleteCurrent();
         },
         [&] { return Customer->IsBusy(); },
         [&] { return QString::number(Customer->TracePage()->Count()); }, QStringLiteral("0")},
        {"expert delete", "t_expert", true,
         [&] {
             // e1 is the only expert record, so a successful delete shows a count of 0.
             Experts = std::make_unique<TfrmExpert>(*Admin, Files(), QString());
             ASSERT_TRUE(Settled(*Experts));
         },
         [&] {
             SelectAllExperts();
             Experts->DeleteSelected();
         },
         [&] { return Experts->IsBusy(); }, [&] { return Experts->CountText(); },
         QStringLiteral("专家总数 0")},
        {"room schedule row", "T_ChatRoom", true,
         [&] {
             OpenSchedule();
             ASSERT_TRUE(Settled(*Schedule));
             Schedule->Grid()->setCurrentIndex(
                 Schedule->Model()->index(0, TRoomScheduleModel::ColRoomName));
             Schedule->Model()->setData(
                 Schedule->Model()->index(0, TRoomScheduleModel::ColRoomName),
                 QStringLiteral("甲班"), Qt::EditRole);
         },
         // Leaving the row writes it; a refused row is written again as another is left.
         [&] {
             // Alternates between rows 0 and 1, so the retry also leaves the current row and
             // writes the pending edit of row 0.
             const int Now = Schedule->Grid()->currentIndex().row();
             Schedule->Grid()->setCurrentIndex(
                 Schedule->Model()->index(Now == 0 ? 1 : 0, TRoomScheduleModel::ColRoomName));
         },
         [&] { return Schedule->IsBusy(); },
         [&] {
             return TSqlStatement(QStringLiteral("SELECT RoomName FROM T_ChatRoom WHERE "
                                                 "RoomID = (SELECT MIN(RoomID) FROM T_ChatRoom)"))
                 .Scalar(Db(), nullptr)
                 .toString();
         },
         QStringLiteral("甲班")},
    };
    // With a 20 ms timer, the EXPECT_GE of 10 ticks means at least about 200 ms of event handling
    // during a one-second wait.
    int Ticks = 0;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&Ticks] { ++Ticks; });
    Tick.start(20);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Prepare)
            C.Prepare();
        ASSERT_FALSE(HasFatalFailure());
        // The hold starts after Prepare, so the preparation's own reads and writes are not
        // blocked.
        Hold(QString::fromLatin1(C.Table));
        // Boxes and Ticks are reset so each case's checks see only its own action.
        Boxes.Clear();
        Ticks = 0;
        C.Act();
        const bool Waits = C.Write || Engine() == TBackOfficeEngine::PostgreSQL;
        if (Waits) {
            // Busy right after Act shows the statement is still pending instead of having run to
            // completion inside the call.
            EXPECT_TRUE(C.Busy()) << "the statement ran on the GUI thread";
            ASSERT_TRUE(QTest::qWaitFor([&] { return !C.Busy(); }, WaitMs));
            EXPECT_GE(Ticks, 10) << "the GUI thread waited for the database";
            const QStringList Shown = Errors();
            ASSERT_EQ(Shown.size(), 1) << Shown.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(Shown[0].startsWith(TimedOut)) << Shown[0].toStdString();
            // Releasing the hold lets the repeated action go through.
            Exec(QStringLiteral("ROLLBACK"));
            Boxes.Clear();
            C.Act();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !C.Busy(); }, WaitMs));
        // For cases that do not wait, the hold is released only after the action finished, showing
        // it did not need the table.
        if (!Waits)
            Exec(QStringLiteral("ROLLBACK"));
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(C.Shown(), C.Expected);
    }
}

QUILLON_BACKOFFICE_ENGINES(HeldTablesTest);

} // namespace
} // namespace quillon::test
