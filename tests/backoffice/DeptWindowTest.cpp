/*
 * Tests the department window, the department and account SMS top-up window and the SMS log, once
 * per back-office engine. SetUp seeds department D01 with a quota of 1000, plus operators kefu01
 * with 0 and guwen01 with 800 in it, and a log row for guwen01's 800. Session builds a connected
 * session for kefu01 with the given type and department. Type fills a line edit by field name, and
 * Stored reads one value back through the fixture connection. Each action is followed by Settled
 * before results are checked, because saves and loads complete asynchronously.
 */
#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "backoffice/TRecordTableModel.h"
#include "backoffice/TSmsQuotaStore.h"
#include "backoffice/TSqlStatement.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TEditModeBar.h"
#include "ui/backoffice/TfrmDept.h"
#include "ui/backoffice/TfrmSmsCharge.h"
#include "ui/backoffice/TfrmSmsLog.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace quillon::test {
namespace {

class DeptWindowTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // Seeding stops when the base fixture skipped or failed, so no insert runs without a
        // database.
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName, DeptEnumModule, SmsNum) "
                            "VALUES ('D01', '总部', '0,1,21', 1000)"));
        Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID, SmsNum) "
                            "VALUES ('kefu01', '客服一', 3, 'D01', 0)"));
        Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID, SmsNum) "
                            "VALUES ('guwen01', '顾问一', 4, 'D01', 800)"));
        Exec(QStringLiteral("INSERT INTO T_SmsManage_Operator (IDate, IOperID, INums) "
                            "VALUES ('2026-03-01 09:00:00', 'guwen01', 800)"));
    }

    std::unique_ptr<TBackOfficeSession> Session(int Type, const char* Dept)
    {
        auto S = std::make_unique<TBackOfficeSession>(
            Settings(), nullptr,
            TBackOfficeViewer{QStringLiteral("kefu01"), Type, QString::fromLatin1(Dept)});
        // EXPECT and not ASSERT, since gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(Connect(*S));
        return S;
    }

    QString Stored(const QString& Sql)
    {
        QString Error;
        // The error is ignored. A failed query yields an empty string, which any expected value
        // then fails to match.
        return TSqlStatement(Sql).Scalar(Db(), &Error).toString();
    }

    static void Type(TRecordFields& F, const char* Field, const QString& Text)
    {
        // The cast assumes the named field's widget is a QLineEdit; nothing checks it.
        static_cast<QLineEdit*>(F.Widget(QString::fromLatin1(Field)))->setText(Text);
    }

    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

TEST_P(DeptWindowTest, AddingADepartmentChecksInputsAndWritesTheTickedModules)
{
    auto S = Session(99, "");
    QStringList Offered;
    // The editor stub ticks the two named items and writes what it was offered into Offered, so
    // the test can check the list shown.
    TfrmDept W(*S,
               TickingEditor({QStringLiteral("用户管理"), QStringLiteral("客户管理")}, &Offered));
    W.show();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 1"));
    // Outside input mode, save and permissions are disabled; after the add button is pressed, its
    // caption switches to cancel and the grid and edit button lock.
    EXPECT_FALSE(W.Button(QStringLiteral("保存"))->isEnabled());
    EXPECT_FALSE(W.Button(QStringLiteral("权限"))->isEnabled());

    W.Button(QStringLiteral("新增"))->click();
    EXPECT_EQ(W.Button(QStringLiteral("新增"))->text(), QStringLiteral("取消"));
    EXPECT_FALSE(W.Grid()->isEnabled());
    EXPECT_FALSE(W.Button(QStringLiteral("编辑"))->isEnabled());
    Type(W.Fields(), "DeptID", QStringLiteral("D02"));
    // Saving with only an id set must give exactly the empty-name message and leave the bar in
    // input mode, keeping what was typed.
    W.Button(QStringLiteral("保存"))->click();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("部门名称不能为空！")});
    EXPECT_TRUE(W.Bar()->InInput());

    // The quote and SQL text must come back verbatim from the database, which shows the name is
    // bound as a value and not spliced into the statement.
    Type(W.Fields(), "DeptName", QStringLiteral("华南'; DROP TABLE T_Dept;--"));
    Type(W.Fields(), "ChatRoomNums", QStringLiteral("4"));
    W.Button(QStringLiteral("权限"))->click();
    // Department mode offers every item that can be granted.
    EXPECT_EQ(Offered, (QStringList{QStringLiteral("用户管理"), QStringLiteral("部门管理"),
                                    QStringLiteral("客户管理")}));
    W.Button(QStringLiteral("保存"))->click();
    ASSERT_TRUE(Settled(W));
    EXPECT_FALSE(W.Bar()->InInput());
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 2"));
    EXPECT_EQ(W.CurrentDeptID(), QStringLiteral("D02"));
    // The two ticked items are stored as this module string; no quota was entered, so SmsNum is
    // read back as 0.
    EXPECT_EQ(Stored(QStringLiteral("SELECT DeptEnumModule FROM T_Dept WHERE DeptID = 'D02'")),
              QStringLiteral("0,1,21"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT DeptName FROM T_Dept WHERE DeptID = 'D02'")),
              QStringLiteral("华南'; DROP TABLE T_Dept;--"));
    EXPECT_EQ(Stored(QStringLiteral("SELECT SmsNum FROM T_Dept WHERE DeptID = 'D02'")),
              QStringLiteral("0"));
    Shot(W, QStringLiteral("backoffice-departments.png"));

    // A second department with the same id is the database's refusal; the input stays.
    Boxes.Clear();
    // A duplicate id gets past the window's checks and is refused by the database. That refusal
    // must surface as one Error box while the input stays.
    W.Add();
    Type(W.Fields(), "DeptID", QStringLiteral("D02"));
    Type(W.Fields(), "DeptName", QStringLiteral("重复"));
    W.Save();
    ASSERT_TRUE(Settled(W));
    ASSERT_EQ(Boxes.Entries().size(), 1);
    EXPECT_EQ(Boxes.Entries()[0].Kind, TMessageKind::Error);
    EXPECT_TRUE(W.Bar()->InInput());
    // The button carries its cancel caption in input mode; pressing it leaves input mode without
    // adding a row.
    W.Button(QStringLiteral("新增"))->click(); // "取消"
    EXPECT_FALSE(W.Bar()->InInput());
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 2"));
}

TEST_P(DeptWindowTest, DeletingTheLastDepartmentLeavesOnlyAddingAndKeepsItsAccounts)
{
    auto S = Session(99, "");
    TfrmDept W(*S, nullptr);
    ASSERT_TRUE(Settled(W));
    // The first confirmation is answered no, so the first Delete removes nothing. The second
    // Delete, made once Answers is used up, goes through.
    Boxes.Answers = {false};
    W.Delete();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 1"));
    EXPECT_EQ(Boxes.Entries().value(0).Caption, QStringLiteral("删除"));
    EXPECT_EQ(Boxes.Entries().value(0).Text, QStringLiteral("您正在删除一条记录!"));
    EXPECT_EQ(Boxes.Entries().value(0).Buttons, TAnswerButtons::YesNo);
    W.Delete();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 0"));
    // With no rows left, only adding stays possible. The operators that pointed at D01 are not
    // removed with it.
    EXPECT_FALSE(W.Grid()->isEnabled());
    EXPECT_FALSE(W.Button(QStringLiteral("编辑"))->isEnabled());
    EXPECT_FALSE(W.Button(QStringLiteral("删除"))->isEnabled());
    EXPECT_TRUE(W.Button(QStringLiteral("新增"))->isEnabled());
    EXPECT_EQ(Stored(QStringLiteral("SELECT COUNT(*) FROM t_operator WHERE DeptID = 'D01'")),
              QStringLiteral("2"));

    W.Add();
    Type(W.Fields(), "DeptID", QStringLiteral("D09"));
    Type(W.Fields(), "DeptName", QStringLiteral("新部门"));
    W.Save();
    ASSERT_TRUE(Settled(W));
    EXPECT_TRUE(W.Grid()->isEnabled());
    EXPECT_TRUE(W.Button(QStringLiteral("编辑"))->isEnabled());
}

TEST_P(DeptWindowTest, TopUpsRaiseTheQuotaAndAllocationsAreRefusedPastIt)
{
    auto S = Session(99, "");
    {
        // The top-up window lives in its own block, so it is closed and destroyed before the
        // department quota is read back.
        TfrmSmsCharge TopUp(*S, TfrmSmsCharge::TKind::Department, QStringLiteral("D01"));
        TopUp.show();
        ASSERT_TRUE(Settled(TopUp));
        EXPECT_EQ(TopUp.windowTitle(), QStringLiteral("部门短信充值"));
        TopUp.Add();
        TopUp.Save();
        ASSERT_TRUE(Settled(TopUp));
        // Saving with no quantity entered is refused with the enter-quantity message before
        // anything is written.
        EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请输入充值数量！")});
        TopUp.Quantity()->setText(QStringLiteral("100"));
        TopUp.Save();
        ASSERT_TRUE(Settled(TopUp));
        TopUp.Edit();
        TopUp.Quantity()->setText(QStringLiteral("150"));
        TopUp.Save();
        ASSERT_TRUE(Settled(TopUp));
        EXPECT_EQ(TopUp.Model()->rowCount(), 1);
        Shot(TopUp, QStringLiteral("backoffice-department-topup.png"));
    }
    EXPECT_EQ(Stored(QStringLiteral("SELECT SmsNum FROM T_Dept WHERE DeptID = 'D01'")),
              QStringLiteral("1250"));

    // Customer service allocates but neither edits nor deletes an allocation.
    auto Staff = Session(3, "D01");
    TfrmSmsCharge Allocation(*Staff, TfrmSmsCharge::TKind::Account, QStringLiteral("kefu01"));
    Allocation.show();
    ASSERT_TRUE(Settled(Allocation));
    EXPECT_FALSE(Allocation.Button(QStringLiteral("编辑"))->isEnabled());
    EXPECT_FALSE(Allocation.Button(QStringLiteral("删除"))->isEnabled());
    Boxes.Clear();
    Allocation.Add();
    // With a quota of 1250 and guwen01 already holding 800, 450 is left. 451 is refused and the
    // save button stays enabled so the amount can be corrected.
    Allocation.Quantity()->setText(QStringLiteral("451"));
    Allocation.Save();
    ASSERT_TRUE(Settled(Allocation));
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("可用余额不足，请尽快充值！")});
    EXPECT_TRUE(Allocation.Button(QStringLiteral("保存"))->isEnabled());
    Allocation.Quantity()->setText(QStringLiteral("450"));
    Allocation.Save();
    ASSERT_TRUE(Settled(Allocation));
    EXPECT_EQ(Allocation.Model()->rowCount(), 1);
    EXPECT_FALSE(Allocation.Button(QStringLiteral("编辑"))->isEnabled());
    EXPECT_EQ(Stored(QStringLiteral("SELECT SmsNum FROM t_operator WHERE OperID = 'kefu01'")),
              QStringLiteral("450"));

    TfrmSmsLog Log(*Staff);
    ASSERT_TRUE(Settled(Log));
    EXPECT_EQ(Log.windowTitle(), QStringLiteral("短信充值记录"));
    // The log shows two rows: kefu01's new allocation first, then the seeded 800 row. Column 1
    // holds the operator and column 2 the amount.
    ASSERT_EQ(Log.Model()->rowCount(), 2);
    EXPECT_EQ(Log.Model()->index(0, 1).data().toString(), QStringLiteral("kefu01"));
    EXPECT_EQ(Log.Model()->index(1, 2).data().toString(), QStringLiteral("800"));
}

// Another member of staff is allocating from the same department and holds its row (on
// SQLite: the database's write lock). The allocation gives up after the time limit with the
// reason while the window keeps handling events, and goes through once the row is free.
TEST_P(DeptWindowTest, AnAllocationWaitingForAHeldDepartmentGivesUpWhileTheWindowResponds)
{
    TBackOfficeSettings Limited = Settings();
    // A one-second limit keeps the wait short. The lock taken below outlasts it, so the save must
    // time out.
    Limited.TimeoutSeconds = 1;
    TBackOfficeSession S(Limited, nullptr,
                         TBackOfficeViewer{QStringLiteral("kefu01"), 3, QStringLiteral("D01")});
    ASSERT_TRUE(Connect(S));
    TfrmSmsCharge Allocation(S, TfrmSmsCharge::TKind::Account, QStringLiteral("kefu01"));
    Allocation.show();
    ASSERT_TRUE(Settled(Allocation));
    // SQLite has only a database-wide write lock, which BEGIN IMMEDIATE takes. PostgreSQL locks
    // just the D01 row.
    if (Engine() == TBackOfficeEngine::SQLite) {
        Exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        Exec(QStringLiteral("BEGIN"));
        Exec(QStringLiteral("SELECT * FROM T_Dept WHERE DeptID = 'D01' FOR UPDATE"));
    }
    int Ticks = 0;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&Ticks] { ++Ticks; });
    // The 20 ms timer counts event-loop turns while the save waits. At least 10 ticks means the
    // GUI thread ran for 200 ms or more during the wait.
    Tick.start(20);
    Allocation.Add();
    Allocation.Quantity()->setText(QStringLiteral("100"));
    Allocation.Save();
    // Busy right after Save shows the write runs off the GUI thread. The second Save while busy
    // must add nothing, which the single row and the 100 below confirm.
    EXPECT_TRUE(Allocation.IsBusy());
    Allocation.Save(); // a second press while the first waits writes nothing more
    ASSERT_TRUE(Settled(Allocation));
    EXPECT_GE(Ticks, 10) << "the GUI thread waited for the database";
    ASSERT_EQ(Boxes.Texts().size(), 1);
    EXPECT_TRUE(Boxes.Texts()[0].startsWith(
        QStringLiteral("要读写的数据正被其他用户占用，等待超时，操作已取消，请稍后重试。（原因：")))
        << Boxes.Texts()[0].toStdString();
    // After the timeout the input stays and save is enabled again, so the same amount can be
    // retried once ROLLBACK frees the lock.
    EXPECT_TRUE(Allocation.Button(QStringLiteral("保存"))->isEnabled());

    Exec(QStringLiteral("ROLLBACK"));
    Boxes.Clear();
    Allocation.Save();
    ASSERT_TRUE(Settled(Allocation));
    EXPECT_TRUE(Boxes.Texts().isEmpty());
    EXPECT_EQ(Allocation.Model()->rowCount(), 1);
    EXPECT_EQ(Stored(QStringLiteral("SELECT SmsNum FROM t_operator WHERE OperID = 'kefu01'")),
              QStringLiteral("100"));
}

QUILLON_BACKOFFICE_ENGINES(DeptWindowTest);

} // namespace
} // namespace quillon::test
