/*
 * Exercises the operator account window and the change-password dialog against a seeded database,
 * once for each engine the fixture runs. SetUp adds operator types, one branch, two departments
 * with module lists and SMS counts, four accounts and one customer record. Each test opens a
 * session as a chosen viewer and drives the window through its public controls. After every action
 * it waits with Settled, then checks both what the window shows and what the database holds.
 * Message boxes go to a recording service for the fixture's lifetime, so their texts can be
 * compared and their answers scripted.
 */
#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "backoffice/TSqlStatement.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TEditModeBar.h"
#include "ui/backoffice/TfrmChangePassword.h"
#include "ui/backoffice/TfrmOperator.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace quillon::test {
namespace {

// Fixture run once per engine through the QUILLON_BACKOFFICE_ENGINES line at the end; every test
// starts from the same seeded rows.
class OperatorWindowTest : public BackOfficeTest
{
protected:
    void SetUp() override
    {
        BackOfficeTest::SetUp();
        // With the base skipped or failed there is no usable database, so seeding would only add
        // errors.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Type 99 is the administrator type; the customer-service test checks that it is never
        // offered to a non-administrator.
        Exec(QStringLiteral("INSERT INTO T_OperType (TypeID, TypeName) VALUES (1, '客户'), "
                            "(2, '专家'), (3, '客服'), (4, '理财顾问'), (99, '超级管理员')"));
        Exec(QStringLiteral("INSERT INTO T_Belong (BID, BName) VALUES ('0101', '上海营业部')"));
        // The two departments differ in module list and SMS count, so moving an account between
        // them shows in the balance text: 1000 for D01, 50 for D02.
        Exec(QStringLiteral("INSERT INTO T_Dept (DeptID, DeptName, DeptEnumModule, SmsNum) "
                            "VALUES ('D01', '上海', '0,1,21', 1000), ('D02', '北京', '0,9', 50)"));
        // The administrator has an empty department; the other three accounts share D01, which is
        // what a D01 viewer gets to see.
        const std::tuple<const char*, int, const char*, const char*> Accounts[] = {
            {"admin", 99, "", "2026-01-01 08:00:00"},
            {"kefu01", 3, "D01", "2026-01-02 08:00:00"},
            {"kehu01", 1, "D01", "2026-01-03 08:00:00"},
            {"kehu02", 1, "D01", "2026-01-04 08:00:00"},
        };
        // The mobile number is 1390000 plus the last two characters of the id, so kefu01 and
        // kehu01 both get 139000001 and kehu02 gets 139000002.
        for (const auto& [Id, Type, Dept, Reg] : Accounts)
            Exec(QStringLiteral("INSERT INTO t_operator (OperID, OperName, Type, DeptID, RegDate, "
                                "UseFlag, IBTeach, Mobile1, BID, EnumModule) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0101', '0')"),
                 {QString::fromLatin1(Id), QString::fromLatin1(Id), Type, QString::fromLatin1(Dept),
                  QString::fromLatin1(Reg), true, false,
                  QStringLiteral("1390000") + QString::fromLatin1(Id).right(2)});
        // Only kehu01 has a customer record, which leaves kehu02 as the one customer account
        // without one.
        Exec(QStringLiteral("INSERT INTO t_customer (OperID, BOperID, CustName) "
                            "VALUES ('kehu01', 'kefu01', '张三')"));
    }

    // Each call opens its own connection. An empty ResetPassword means the session has no reset
    // setting. EXPECT rather than ASSERT is used, so a failed connect still hands back the
    // session.
    std::unique_ptr<TBackOfficeSession> Session(const char* User, int Type, const char* Dept,
                                                const QString& ResetPassword = QString())
    {
        TBackOfficeSettings S = Settings();
        S.ResetPassword = ResetPassword;
        auto Result = std::make_unique<TBackOfficeSession>(
            S, nullptr,
            TBackOfficeViewer{QString::fromLatin1(User), Type, QString::fromLatin1(Dept)});
        EXPECT_TRUE(Connect(*Result));
        return Result;
    }

    // Reads the first value of the result as text and throws away the error; a NULL value comes
    // back as an empty string, which the password checks rely on.
    QString Column(const QString& Sql, const QVariantList& Values = {})
    {
        QString Error;
        return TSqlStatement(Sql, Values).Scalar(Db(), &Error).toString();
    }

    // The cast is unchecked, so the named field must really be a line edit.
    static void Type(TRecordFields& F, const char* Field, const QString& Text)
    {
        static_cast<QLineEdit*>(F.Widget(QString::fromLatin1(Field)))->setText(Text);
    }
    static void Choose(TRecordFields& F, const char* Field, const QString& Id)
    {
        auto* Box = static_cast<QComboBox*>(F.Widget(QString::fromLatin1(Field)));
        // An id missing from the box makes findData return -1, and setCurrentIndex(-1) then leaves
        // nothing chosen.
        Box->setCurrentIndex(Box->findData(Id));
    }

    // Declared before ScopedBoxes because members are built in order and the scope needs the
    // recorder to exist already.
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
};

// A customer-service viewer in D01 sees only the three D01 accounts and never the administrator
// type.
TEST_P(OperatorWindowTest, CustomerServiceAddsAnAccountOfItsDepartmentWithItsModules)
{
    auto S = Session("kefu01", 3, "D01");
    QStringList Offered;
    // The editor passed in records the module names it is offered into Offered, which is checked
    // once 权限 has been clicked.
    TfrmOperator W(*S, TickingEditor({QStringLiteral("客户管理")}, &Offered));
    W.show();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.windowTitle(), QStringLiteral("用户管理"));
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 3"));
    auto* Types = static_cast<QComboBox*>(W.Fields().Widget(QStringLiteral("Type")));
    EXPECT_EQ(Types->findData(QStringLiteral("99")), -1);
    EXPECT_EQ(W.SearchType()->findData(QStringLiteral("99")), -1);
    // The department field stays hidden for this viewer; the saved row still gets D01, as the
    // column check further down shows.
    EXPECT_FALSE(W.Fields().Widget(QStringLiteral("DeptID"))->isVisible());

    W.Button(QStringLiteral("新增"))->click();
    // While in input the grid is locked; the query check also passes when the window has no such
    // button at all.
    EXPECT_FALSE(W.Grid()->isEnabled());
    EXPECT_FALSE(W.findChild<QPushButton*>(QStringLiteral("查询")) &&
                 W.findChild<QPushButton*>(QStringLiteral("查询"))->isEnabled());
    // A new account starts with module list "0".
    EXPECT_EQ(W.Fields().Value(QStringLiteral("EnumModule")).toString(), QStringLiteral("0"));
    // Only letters, digits and the point get into an account id.
    auto* Id = static_cast<QLineEdit*>(W.Fields().Widget(QStringLiteral("OperID")));
    // Space, quote and semicolon are dropped as they are typed, and the inserted CJK character is
    // dropped too, which leaves the existing id kehu01.
    QTest::keyClicks(Id, QStringLiteral("kehu01 ';"));
    Id->insert(QStringLiteral("张"));
    EXPECT_EQ(Id->text(), QStringLiteral("kehu01"));
    Type(W.Fields(), "OperName", QStringLiteral("重复"));
    Choose(W.Fields(), "Type", QStringLiteral("4"));
    Choose(W.Fields(), "BID", QStringLiteral("0101"));
    // The duplicate id is refused with a message and the window stays in input, so the typed data
    // is kept.
    W.Save();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Boxes.Texts(),
              QStringList{QStringLiteral("该用户账号已被注册过，请重新设置一个新的用户账号！")});
    EXPECT_TRUE(W.Bar()->InInput());

    Boxes.Clear();
    // The point is accepted as part of an id.
    Id->setText(QStringLiteral("guwen.09"));
    // This number matches kefu01's and kehu01's, as set up in SetUp.
    Type(W.Fields(), "Mobile1", QStringLiteral("139000001")); // kefu01's
    W.Button(QStringLiteral("权限"))->click();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Offered, (QStringList{QStringLiteral("用户管理"), QStringLiteral("客户管理")}));
    W.Save();
    ASSERT_TRUE(Settled(W));
    // A duplicate mobile only raises a warning: the save still finishes, leaving input mode and
    // adding a fourth row.
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("用户手机号码有重复！")});
    EXPECT_FALSE(W.Bar()->InInput());
    EXPECT_EQ(W.CurrentOperID(), QStringLiteral("guwen.09"));
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 4"));
    // The stored row has modules 0,21, the viewer's department D01 and type 4.
    EXPECT_EQ(Column(QStringLiteral("SELECT EnumModule || '/' || DeptID || '/' || Type "
                                    "FROM t_operator WHERE OperID = 'guwen.09'")),
              QStringLiteral("0,21/D01/4"));
    // The balance shown is that of the saved account's department, D01.
    EXPECT_EQ(W.SmsText(), QStringLiteral("短信余额 1000 条"));

    // Editing never changes a non-administrator's account id.
    W.Edit();
    EXPECT_FALSE(Id->isEnabled());
    // For this type-4 account 关联专家 is enabled and 关联用户 is not.
    EXPECT_TRUE(W.Button(QStringLiteral("关联专家"))->isEnabled());
    EXPECT_FALSE(W.Button(QStringLiteral("关联用户"))->isEnabled());
    Type(W.Fields(), "OperName", QStringLiteral("顾问九"));
    W.Save();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Column(QStringLiteral("SELECT OperName FROM t_operator WHERE OperID = 'guwen.09'")),
              QStringLiteral("顾问九"));

    // Only the customer account without a customer record is marked.
    QStringList Marked;
    // Rows are marked by the background colour of column 0.
    for (int R = 0; R < W.Model()->rowCount(); ++R)
        if (W.Model()->index(R, 0).data(Qt::BackgroundRole).value<QColor>() ==
            QColor(255, 255, 155))
            Marked << W.Model()->index(R, 0).data().toString();
    // kehu01 has a customer record and guwen.09 is not of the customer type, so only kehu02 is
    // marked.
    EXPECT_EQ(Marked, QStringList{QStringLiteral("kehu02")});
    Shot(W, QStringLiteral("backoffice-accounts.png"));
}

// kehu02 has no sex stored. Shown after kehu01 (男), its radio group must be empty, and
// "编辑" → "保存" must leave the column NULL; a "新增" after that save has no account to
// relate yet.
TEST_P(OperatorWindowTest, EditingAfterAnotherRowWritesNothingItDidNotShow)
{
    // kehu01 gets a sex value so that its form shows one right before kehu02 is selected.
    Exec(QStringLiteral("UPDATE t_operator SET OperSex = ? WHERE OperID = 'kehu01'"), {true});
    auto S = Session("kefu01", 3, "D01");
    // No modules are ticked and nothing is recorded.
    TfrmOperator W(*S, TickingEditor({}, nullptr));
    W.show();
    ASSERT_TRUE(Settled(W));
    W.SelectAccount(QStringLiteral("kehu01"));
    EXPECT_EQ(W.Fields().Value(QStringLiteral("OperSex")), QVariant(true));
    W.SelectAccount(QStringLiteral("kehu02"));
    // A NULL column must clear the sex radio group instead of keeping kehu01's value.
    EXPECT_TRUE(W.Fields().Value(QStringLiteral("OperSex")).isNull());

    W.Edit();
    EXPECT_TRUE(W.Button(QStringLiteral("关联专家"))->isEnabled());
    W.Save();
    ASSERT_TRUE(Settled(W));
    EXPECT_FALSE(W.Bar()->InInput());
    // The row must still have OperSex NULL after saving, showing the form did not write the value
    // it had not shown.
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM t_operator WHERE OperID = 'kehu02' "
                                    "AND OperSex IS NULL")),
              QStringLiteral("1"));

    // After a new, relating needs a saved account, so both relate buttons stay off while 权限 is on.
    W.Button(QStringLiteral("新增"))->click();
    EXPECT_TRUE(W.Bar()->InInput());
    EXPECT_TRUE(W.Button(QStringLiteral("权限"))->isEnabled());
    EXPECT_FALSE(W.Button(QStringLiteral("关联专家"))->isEnabled());
    EXPECT_FALSE(W.Button(QStringLiteral("关联用户"))->isEnabled());
    // A new account starts as 男.
    EXPECT_EQ(W.Fields().Value(QStringLiteral("OperSex")), QVariant(true));
}

TEST_P(OperatorWindowTest, RowCommandsRestrictLoginSwitchVipAndResetToTheSetting)
{
    // The administrator sees all four accounts; the session carries a reset password setting.
    auto S = Session("admin", 99, "", QStringLiteral("Init#2026"));
    // No module editor is given, and the window is never shown: these tests need no visible
    // widgets.
    TfrmOperator W(*S, nullptr);
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 4"));
    W.SelectAccount(QStringLiteral("kehu02"));
    W.SetLoginAllowed(false);
    ASSERT_TRUE(Settled(W));
    W.SetVip(true);
    ASSERT_TRUE(Settled(W));
    // SQLite stores the boolean as 0; PostgreSQL gives it back as the text false.
    EXPECT_EQ(Column(QStringLiteral("SELECT UseFlag FROM t_operator WHERE OperID = 'kehu02'")),
              Engine() == TBackOfficeEngine::SQLite ? QStringLiteral("0")
                                                    : QStringLiteral("false"));
    const int Row = W.Model()->RowOfKey(QStringLiteral("kehu02"));
    // Column 3 shows the login flag and column 4 the VIP flag, as True or False.
    EXPECT_EQ(W.Model()->index(Row, 3).data().toString(), QStringLiteral("False"));
    EXPECT_EQ(W.Model()->index(Row, 4).data().toString(), QStringLiteral("True"));
    // Row commands keep the same account selected.
    EXPECT_EQ(W.CurrentOperID(), QStringLiteral("kehu02"));
    W.SetLoginAllowed(true);
    ASSERT_TRUE(Settled(W));
    W.SetVip(false);
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.Model()->index(Row, 3).data().toString(), QStringLiteral("True"));
    EXPECT_EQ(W.Model()->index(Row, 4).data().toString(), QStringLiteral("False"));
    W.ResetPassword();
    ASSERT_TRUE(Settled(W));
    // Only the login changes and the reset produce messages; the VIP changes produce none.
    EXPECT_EQ(
        Boxes.Texts(),
        (QStringList{QStringLiteral("该账户已被限制登录！"),
                     QStringLiteral("该账户登录限制已被解除！"),
                     QStringLiteral("密码已被初始化为 Init#2026，请重新登录后修改为新的密码！")}));
    // The reset writes the setting's value into the password column.
    EXPECT_EQ(Column(QStringLiteral("SELECT password FROM t_operator WHERE OperID = 'kehu02'")),
              QStringLiteral("Init#2026"));

    // Without the setting nothing is reset.
    auto Unset = Session("admin", 99, "");
    TfrmOperator Other(*Unset, nullptr);
    ASSERT_TRUE(Settled(Other));
    Other.SelectAccount(QStringLiteral("kehu01"));
    Other.ResetPassword();
    ASSERT_TRUE(Settled(Other));
    EXPECT_TRUE(Column(QStringLiteral("SELECT password FROM t_operator WHERE OperID = 'kehu01'"))
                    .isEmpty());

    // The administrator may rename an account and move it to another department.
    W.SelectAccount(QStringLiteral("kehu02"));
    W.Edit();
    // Unlike customer service, the administrator may change the id, and it can also pick the
    // department.
    Type(W.Fields(), "OperID", QStringLiteral("kehu22"));
    Choose(W.Fields(), "DeptID", QStringLiteral("D02"));
    W.Save();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(Column(QStringLiteral("SELECT DeptID FROM t_operator WHERE OperID = 'kehu22'")),
              QStringLiteral("D02"));
    // The balance now follows D02's count.
    EXPECT_EQ(W.SmsText(), QStringLiteral("短信余额 50 条"));

    // The recorded service answers yes to the delete confirmation.
    Boxes.Answers = {true};
    W.Delete();
    ASSERT_TRUE(Settled(W));
    EXPECT_EQ(W.CountText(), QStringLiteral("记录条数 3"));
}

// Another member of staff holds the account's row (on SQLite: the database's write lock). Each
// change of the window gives up after the time limit with the reason, and meanwhile the window
// keeps handling events; once the lock is gone the same change goes through.
TEST_P(OperatorWindowTest, ChangesToARowHeldElsewhereGiveUpWhileTheWindowKeepsResponding)
{
    // A one-second time limit keeps the four waits short.
    TBackOfficeSettings Limited = Settings();
    Limited.TimeoutSeconds = 1;
    Limited.ResetPassword = QStringLiteral("Init#2026");
    TBackOfficeSession S(Limited, nullptr, TBackOfficeViewer{QStringLiteral("admin"), 99, {}});
    ASSERT_TRUE(Connect(S));
    TfrmOperator W(S, nullptr);
    W.show();
    ASSERT_TRUE(Settled(W));
    W.SelectAccount(QStringLiteral("kehu02"));
    // On SQLite BEGIN IMMEDIATE takes the database's write lock on the fixture's connection; on
    // PostgreSQL FOR UPDATE locks just kehu02's row. Either one blocks the window's own
    // connection.
    if (Engine() == TBackOfficeEngine::SQLite) {
        Exec(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        Exec(QStringLiteral("BEGIN"));
        Exec(QStringLiteral("SELECT * FROM t_operator WHERE OperID = 'kehu02' FOR UPDATE"));
    }
    int Ticks = 0;
    // The timer only fires if the GUI thread keeps running its event loop while a change waits.
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&Ticks] { ++Ticks; });
    // At 20 ms a tick, a one-second wait would give about 50 ticks; at least 10 are required.
    Tick.start(20);
    const std::pair<const char*, std::function<void()>> Changes[] = {
        {"设为VIP", [&] { W.SetVip(true); }},
        {"限制登录", [&] { W.SetLoginAllowed(false); }},
        {"重置密码", [&] { W.ResetPassword(); }},
        {"保存", [&] {
             W.Edit();
             Type(W.Fields(), "OperName", QStringLiteral("改名"));
             W.Save();
         }}};
    for (const auto& [Name, Change] : Changes) {
        SCOPED_TRACE(Name);
        Boxes.Clear();
        Ticks = 0;
        Change();
        // Right after the call the change is still running, so the window reports itself busy.
        EXPECT_TRUE(W.IsBusy());
        ASSERT_TRUE(Settled(W));
        EXPECT_GE(Ticks, 10) << "the GUI thread waited for the database";
        // Each change ends in exactly one message, the timeout message with its reason.
        ASSERT_EQ(Boxes.Texts().size(), 1);
        EXPECT_TRUE(Boxes.Texts()[0].startsWith(QStringLiteral(
            "要读写的数据正被其他用户占用，等待超时，操作已取消，请稍后重试。（原因：")))
            << Boxes.Texts()[0].toStdString();
        EXPECT_EQ(W.CurrentOperID(), QStringLiteral("kehu02"));
    }
    // The failed save keeps what was typed, to be saved again.
    EXPECT_TRUE(W.Bar()->InInput());
    // Ends the fixture's transaction and so releases the lock.
    Exec(QStringLiteral("ROLLBACK"));
    Boxes.Clear();
    // The same save now goes through with no message and stores the typed name.
    W.Save();
    ASSERT_TRUE(Settled(W));
    EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Column(QStringLiteral("SELECT OperName FROM t_operator WHERE OperID = 'kehu02'")),
              QStringLiteral("改名"));
}

TEST_P(OperatorWindowTest, OwnPasswordNeedsTwoIdenticalEntriesAndIsStoredTrimmed)
{
    auto S = Session("kefu01", 3, "D01");
    // One case per attempt; Box holds the expected error, or null where the change should succeed.
    struct TCase
    {
        const char* New;
        const char* Confirm;
        const char* Box; // null: stored
    };
    const TCase Cases[] = {
        {"", "abc", "密码不能为空，请重新输入！"},
        {"   ", "abc", "密码不能为空，请重新输入！"},
        {"abc", "", "密码不能为空，请重新输入！"},
        {" abc", "abc", "您两次输入的新密码不一致，请重新输入！"},
        {"abc", "abd", "您两次输入的新密码不一致，请重新输入！"},
        {" s3cret ", " s3cret ", nullptr},
    };
    for (const TCase& C : Cases) {
        // A fresh dialog for each case; its title is the prefix followed by two spaces and the
        // fixed caption.
        TfrmChangePassword D(*S, QStringLiteral("【测试】"));
        EXPECT_EQ(D.windowTitle(), QStringLiteral("【测试】  修改密码"));
        Boxes.Clear();
        D.NewPassword()->setText(QString::fromUtf8(C.New));
        D.Confirm()->setText(QString::fromUtf8(C.Confirm));
        D.ChangeButton()->click();
        ASSERT_TRUE(Settled(D));
        ASSERT_EQ(Boxes.Entries().size(), 1) << C.New << "/" << C.Confirm;
        const auto& Box = Boxes.Entries()[0];
        if (C.Box) {
            EXPECT_EQ(Box.Text, QString::fromUtf8(C.Box));
            EXPECT_EQ(Box.Caption, QStringLiteral("错误"));
            EXPECT_EQ(Box.Kind, TMessageKind::Warning);
            EXPECT_NE(D.result(), QDialog::Accepted);
            // Every failing case comes before the successful one, so the password must still be
            // NULL at this point.
            EXPECT_TRUE(
                Column(QStringLiteral("SELECT password FROM t_operator WHERE OperID = 'kefu01'"))
                    .isEmpty());
        } else {
            EXPECT_EQ(Box.Text, QStringLiteral("密码修改成功！"));
            EXPECT_EQ(D.result(), QDialog::Accepted);
        }
    }
    // The successful entry had spaces on both sides; only the trimmed text is stored.
    EXPECT_EQ(Column(QStringLiteral("SELECT password FROM t_operator WHERE OperID = 'kefu01'")),
              QStringLiteral("s3cret"));
    TfrmChangePassword D(*S, QStringLiteral("【测试】"));
    D.show();
    Shot(D, QStringLiteral("backoffice-change-password.png"));
}

// Instantiates every TEST_P above once for each engine.
QUILLON_BACKOFFICE_ENGINES(OperatorWindowTest);

} // namespace
} // namespace quillon::test
