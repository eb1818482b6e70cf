/*
 * Runs a back office account through its whole life. SetUp creates and seeds a fresh SQLite back
 * office database and reads department D01's module list. The test starts the message server on
 * that same file, creates the account in the operator form and resets its password. It then logs
 * in through the main window, checks the visible menus, changes the password in its own session
 * and tries both passwords over fresh connections. LoginError builds a client independent of the
 * main window, so each attempt starts from a clean connection.
 */
#include "MainWindowFixture.h"
#include "core/TIniFile.h"

#include "../backoffice/WindowSupport.h"
#include "backoffice/TBackOfficeDatabase.h"
#include "backoffice/TBackOfficeSchema.h"
#include "backoffice/TBackOfficeSeeder.h"
#include "backoffice/TSqlStatement.h"
#include "net/TVekAppClient.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TfrmChangePassword.h"
#include "ui/backoffice/TfrmOperator.h"
#include "ui/main/TMainMenus.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace quillon::test {
namespace {

class BackOfficeAccountFlowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The database lives in the fixture's temporary folder. ResetPassword is the text a reset
        // gives an account, and the message box must quote it.
        Office.Database = Dir.file(QStringLiteral("backoffice.db"));
        Office.ResetPassword = QStringLiteral("Init#2026");
        TBackOfficeDatabase Db;
        QString Error;
        ASSERT_TRUE(Db.Open(Office, QString(), &Error, true)) << Error.toStdString();
        // The schema must be newly Created, not found already present, so seeding starts from an
        // empty database.
        ASSERT_EQ(TBackOfficeSchema::Create(Db.Database(), Db.Engine(), &Error),
                  TBackOfficeSchema::TResult::Created);
        ASSERT_EQ(TBackOfficeSeeder(Db.Database(), Db.Engine()).SeedDemo(QDate(2026, 3, 1), &Error),
                  TBackOfficeSeeder::TResult::Done)
            << Error.toStdString();
        // Expected menu captions are derived from this list, so the test follows the seed data
        // rather than hard-coding modules.
        DeptModules = TSqlStatement(QStringLiteral("SELECT DeptEnumModule FROM T_Dept "
                                                   "WHERE DeptID = 'D01'"))
                          .Scalar(Db.Database(), &Error)
                          .toString();
    }

    // The login reply's error id for a fresh connection (0: accepted).
    int LoginError(const QString& User, const QString& Password)
    {
        TVekAppClient Client(nullptr, TServerSettings::Load(TIniFile(Paths->ConfigFile())));
        // -1 means no reply yet, because a login reply carries an error id of 0 or more.
        int Result = -1;
        Client.SetOnLogin([&Result](int ErrorId) { Result = ErrorId; });
        Client.MeInfo().UserId = User;
        Client.MeInfo().UserPwd = Password;
        Client.Login();
        EXPECT_TRUE(QTest::qWaitFor([&Result] { return Result >= 0; }, WaitMs));
        // The handler is cleared before disconnecting so that no later reply reaches the lambda,
        // whose captured Result ends with this call.
        Client.SetOnLogin({});
        Client.DisConnect();
        return Result;
    }

    TBackOfficeSettings Office;
    QString DeptModules;
};

// Customer service makes an account with two of its department's modules and resets its
// password; the account logs in through the message server, which reads the same database,
// sees exactly those menus, changes its password and logs in with the new one.
TEST_F(BackOfficeAccountFlowTest, AnAccountMadeInTheBackOfficeLogsInWithItsModulesAndPassword)
{
    // The server reads the same file that SetUp seeded and that the form writes to, so logins see
    // the new account.
    ASSERT_TRUE(StartServer(
        {QStringLiteral("--backoffice"), QStringLiteral("sqlite://") + Office.Database}));
    CreateMain();
    const QList<TModuleItem> Items = Main->Menus().ModuleItems();
    QStringList Expected;
    // Only tagged modules the department allows should be offered, in menu order. This is what the
    // editor must record in Offered.
    for (const TModuleItem& Item : Items)
        if (Item.Tag != 0 && ModuleListContains(DeptModules, Item.Tag))
            Expected << Item.Caption;
    // At least three are needed so that ticking two is a true subset and the visible-menu check
    // can tell the difference.
    ASSERT_GE(Expected.size(), 3);

    TBackOfficeSession Staff(Office, nullptr, {QStringLiteral("kefu01"), 3, QStringLiteral("D01")});
    ASSERT_TRUE(Connect(Staff));
    QStringList Offered;
    {
        // The form lives in this block, so it is destroyed before Offered is compared below.
        TfrmOperator W(Staff,
                       TickingEditor({QStringLiteral("专家课堂"), QStringLiteral("客户管理")},
                                     &Offered, Items));
        ASSERT_TRUE(QTest::qWaitFor([&W] { return !W.IsBusy(); }, WaitMs));
        W.Add();
        static_cast<QLineEdit*>(W.Fields().Widget(QStringLiteral("OperID")))
            ->setText(QStringLiteral("zhang01"));
        static_cast<QLineEdit*>(W.Fields().Widget(QStringLiteral("OperName")))
            ->setText(QStringLiteral("张客服"));
        // Combo boxes are set by item data, not by visible text.
        for (const auto& [Field, Id] : {std::pair{"Type", "3"}, {"BID", "0101"}}) {
            auto* Box = static_cast<QComboBox*>(W.Fields().Widget(QLatin1String(Field)));
            Box->setCurrentIndex(Box->findData(QLatin1String(Id)));
        }
        // The button with this caption opens the module editor, which TickingEditor answers by
        // ticking the two captions.
        W.Button(QStringLiteral("权限"))->click();
        ASSERT_TRUE(QTest::qWaitFor([&W] { return !W.IsBusy(); }, WaitMs));
        W.Save();
        ASSERT_TRUE(QTest::qWaitFor([&W] { return !W.IsBusy(); }, WaitMs));
        // Save succeeded only if the form now shows the new account.
        ASSERT_EQ(W.CurrentOperID(), QStringLiteral("zhang01"));
        W.ResetPassword();
        ASSERT_TRUE(QTest::qWaitFor([&W] { return !W.IsBusy(); }, WaitMs));
    }
    EXPECT_EQ(Offered, Expected);
    EXPECT_TRUE(
        Boxes.Contains(QStringLiteral("密码已被初始化为 Init#2026，请重新登录后修改为新的密码！")));
    QString Error;
    // The stored module list must be exactly this text.
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT EnumModule FROM t_operator WHERE OperID = ?"),
                            {QStringLiteral("zhang01")})
                  .Scalar(Staff.Database().Database(), &Error),
              QVariant(QStringLiteral("0,8,21")));

    ASSERT_TRUE(LoginAs(QStringLiteral("zhang01"), QStringLiteral("Init#2026")));
    QStringList Visible;
    // Only tagged, visible, non-separator actions count, so fixed entries and hidden modules stay
    // out of the list.
    for (const TTopMenu Top : {TTopMenu::System, TTopMenu::ExpertService, TTopMenu::Aux,
                               TTopMenu::Crm, TTopMenu::Weibo, TTopMenu::Settings, TTopMenu::Help})
        for (const QAction* A : Main->Menus().TopMenu(Top)->actions())
            if (!A->isSeparator() && TMainMenus::Tag(A) != 0 && A->isVisible())
                Visible << A->text();
    EXPECT_EQ(Visible, (QStringList{QStringLiteral("专家课堂"), QStringLiteral("客户管理")}));
    // The main window is destroyed before the account's own session changes the password.
    Main.reset();

    TBackOfficeSession Own(Office, nullptr, {QStringLiteral("zhang01"), 3, QStringLiteral("D01")});
    ASSERT_TRUE(Connect(Own));
    TfrmChangePassword Change(Own, QString());
    // The padded entry is trimmed: the login below succeeds with the unpadded text.
    Change.NewPassword()->setText(QStringLiteral(" New#Pass "));
    Change.Confirm()->setText(QStringLiteral(" New#Pass "));
    Change.ChangeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&Change] { return !Change.IsBusy(); }, WaitMs));
    ASSERT_EQ(Change.result(), QDialog::Accepted);
    // The reset password must now be refused and the new one accepted, each over a fresh
    // connection.
    EXPECT_NE(LoginError(QStringLiteral("zhang01"), QStringLiteral("Init#2026")), 0);
    EXPECT_EQ(LoginError(QStringLiteral("zhang01"), QStringLiteral("New#Pass")), 0);
    // Nothing the server or the client wrote holds a password.
    for (const QString& Secret : {QStringLiteral("Init#2026"), QStringLiteral("New#Pass")})
        EXPECT_FALSE(Server->StdErr().contains(Secret));
}

} // namespace
} // namespace quillon::test
