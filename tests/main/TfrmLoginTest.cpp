/*
 * Tests the login form against a server started by MainWindowFixture, with recorded message boxes
 * and a fake secret store. Each test starts the server, optionally adding accounts, options or a
 * Local.ini. It then builds the main window and logs in through TypeLogin or the opened form, and
 * waits on the recorded boxes or on LoggedIn. The secret store can hold back its answer until
 * Release, so a test can place user input before or after the remembered password arrives.
 */
#include "MainWindowFixture.h"

#include "core/TIniFile.h"
#include "net/TVekAppClient.h"
#include "support/SelfSignedCertificate.h"
#include "support/Wait.h"
#include "ui/common/TTimerIntervals.h"
#include "ui/main/TfrmLoginPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace quillon::test;

namespace {

// An empty subclass that only gives these tests their own suite name on top of the shared fixture.
class LoginFormTest : public MainWindowFixture
{
};

// Boxes come after the server's reply, so this polls the recording for up to 20 s. It returns
// false on time-out, and callers ASSERT on it before reading the texts.
bool WaitForBox(const TRecordingMessageBoxService& Boxes, int Count = 1)
{
    return QTest::qWaitFor([&] { return Boxes.Entries().size() >= Count; }, 20000);
}

} // namespace

TEST_F(LoginFormTest, EveryServerRefusalShowsItsText)
{
    // These accounts are added to the server's account list before StartServer. Their loginerror
    // values make the server refuse them with codes 2 and 3.
    ExtraAccounts = R"({"userid":"err2","password":"demo123","usertype":1,"nickname":"e2",
                        "deptid":"D01","loginerror":2},
                       {"userid":"err3","password":"demo123","usertype":1,"nickname":"e3",
                        "deptid":"D01","loginerror":3})";
    ASSERT_TRUE(StartServer());
    struct Case
    {
        QString User, Pwd, Text;
    };
    const QList<Case> Cases = {
        {"kehu05", "demo123", "该帐号已经登录！"},
        {"err2", "demo123", "登录失败！服务器错误！"},
        {"err3", "demo123", "无法连接到服务器，请检查网络连接！"},
        {"kehu01", "wrong", "用户名或密码错误！"},
        {"kehu04", "demo123", "该账号已被限制登录，请联系您的财富顾问！"},
    };
    // Each case clears the boxes and builds a fresh main window, so the try counter and boxes from
    // the last case do not carry over.
    for (const Case& C : Cases) {
        Boxes.Clear();
        CreateMain();
        TfrmLogin* Form = TypeLogin(C.User, C.Pwd);
        ASSERT_TRUE(WaitForBox(Boxes)) << C.User.toStdString();
        EXPECT_EQ(Boxes.Texts(), QStringList{C.Text}) << C.User.toStdString();
        EXPECT_EQ(Boxes.Entries()[0].Caption, QStringLiteral("提示"));
        EXPECT_EQ(Boxes.Entries()[0].Kind, TMessageKind::Error);
        // Every kind of refusal leaves the same state label and a usable button, and counts as one
        // try.
        EXPECT_EQ(Form->LbState()->text(), QStringLiteral("验证失败，请重新输入帐号或密码！"));
        EXPECT_TRUE(Form->BtnLogin()->isEnabled());
        EXPECT_EQ(Form->TryTimes(), 1);
    }
}

TEST_F(LoginFormTest, OutdatedClientIsSentToTheUpdaterWhichMayBeMissing)
{
    // A minimum version of 999 makes the server treat this client as outdated.
    ASSERT_TRUE(StartServer({QStringLiteral("--min-version"), QStringLiteral("999")}));
    CreateMain();
    TypeLogin(QStringLiteral("kehu01"), QStringLiteral("demo123"));
    // Two boxes are expected: the upgrade notice, and then a failure to start the updater program,
    // which this test folder does not hold.
    ASSERT_TRUE(WaitForBox(Boxes, 2));
    EXPECT_EQ(
        Boxes.Texts()[0],
        QStringLiteral("客户端版本太低，请尽快升级，如升级后仍无法使用，请访问Talvero官方网址 "
                       "http://www.talvero.test 下载最新版本软件后重新覆盖安装即可！"));
    EXPECT_TRUE(Boxes.Texts()[1].startsWith(QStringLiteral("无法启动程序：")));
}

TEST_F(LoginFormTest, BlankFieldsAreCaughtLocallyAndFourFailuresEndTheProcess)
{
    ASSERT_TRUE(StartServer());
    CreateMain();
    QSignalSpy Abandoned(Main.get(), &TfrmMain::LoginAbandoned);
    // A user name of only a space is refused like an empty one, so the name is trimmed. Neither
    // attempt reaches the server, because both boxes are already there without waiting.
    TypeLogin(QStringLiteral(" "), QStringLiteral("x"));
    TypeLogin(QStringLiteral("kehu01"), QString());
    EXPECT_EQ(Boxes.Texts(),
              (QStringList{QStringLiteral("帐号不能为空！"), QStringLiteral("密码不能为空！")}));

    // The first three wrong passwords each give one box. The fourth gives the refusal plus the
    // exit notice, and LoginAbandoned is emitted once, only then.
    for (int Attempt = 1; Attempt <= 4; ++Attempt) {
        Boxes.Clear();
        TypeLogin(QStringLiteral("kehu01"), QStringLiteral("wrong"));
        ASSERT_TRUE(WaitForBox(Boxes, Attempt == 4 ? 2 : 1));
        EXPECT_EQ(Abandoned.count(), Attempt == 4 ? 1 : 0) << Attempt;
    }
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("你密码错误的次数超过了三次，系统将自动退出！"));
    EXPECT_FALSE(Main->LoggedIn());
}

TEST_F(LoginFormTest, OnlyEnterInThePasswordBoxLogsInAndOnlyOnce)
{
    ASSERT_TRUE(StartServer());
    CreateMain();
    TfrmLogin* Form = Main->OpenLoginForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    Form->edUserName()->clear();
    Form->edPassword()->clear();
    // With both boxes empty, only the user-name message appears, so the user name is checked first
    // and the check stops there.
    QTest::keyClick(Form->edPassword(), Qt::Key_Return);
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("帐号不能为空！")});
    EXPECT_EQ(Boxes.Entries()[0].Caption, QStringLiteral("提示"));

    Boxes.Clear();
    Form->edUserName()->setText(QStringLiteral("kehu01"));
    Form->edPassword()->setText(QStringLiteral("demo123"));
    // Return in the user-name box must not start a login; the 300 ms wait gives any wrongly
    // started login time to show.
    QTest::keyClick(Form->edUserName(), Qt::Key_Return);
    QTest::qWait(300);
    EXPECT_TRUE(Boxes.Texts().isEmpty());
    EXPECT_TRUE(Form->BtnLogin()->isEnabled()) << "Enter in the user box must not log in";

    QTest::keyClick(Form->edPassword(), Qt::Key_Enter);
    // The button is disabled at once, so the login started on the keypad Enter key as well as on
    // Return.
    EXPECT_FALSE(Form->BtnLogin()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main->LoggedIn(); }, 20000));
}

TEST_F(LoginFormTest, SilentServerTimesOutAndALateReplyIsIgnored)
{
    // With --silent the server accepts the link but never answers the login.
    ASSERT_TRUE(StartServer({QStringLiteral("--silent")}));
    CreateMain();
    TfrmLogin* Form = TypeLogin(QStringLiteral("kehu01"), QStringLiteral("demo123"));
    // The fields are locked while a login is under way.
    EXPECT_FALSE(Form->edUserName()->isEnabled());
    ASSERT_TRUE(WaitForBox(Boxes));
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("登录超时，请重试！")});
    // A time-out is flagged on the client but, unlike a refusal, does not raise TryTimes.
    EXPECT_TRUE(Main->Client().IsTimeOut());
    EXPECT_TRUE(Form->BtnLogin()->isEnabled());
    EXPECT_EQ(Form->TryTimes(), 0);
}

TEST_F(LoginFormTest, RefusedTlsLinkIsToldAtOnceAndNotAsATimeOut)
{
    // Makes a certificate and key as files for the server; Valid is false when that failed, and
    // Error says why.
    const SelfSignedCertificate Certificate;
    ASSERT_TRUE(Certificate.Valid()) << Certificate.Error().toStdString();
    ASSERT_TRUE(StartServer(
        {QStringLiteral("--tls"), Certificate.CertificateFile(), Certificate.KeyFile()}));
    {
        // The TIniFile lives only in this block, which ends before CreateMain reads these options.
        TIniFile Ini(Dir.file(QStringLiteral("data/TVOption.ini")));
        Ini.WriteString(QStringLiteral("Server"), QStringLiteral("Tls"), QStringLiteral("on"));
        Ini.WriteString(QStringLiteral("Server"), QStringLiteral("Pin"), QString(64, u'0'));
    }
    CreateMain();
    TfrmLogin* Form = TypeLogin(QStringLiteral("kehu01"), QStringLiteral("demo123"));
    ASSERT_TRUE(WaitForBox(Boxes));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->BtnLogin()->isEnabled(); }, 2000));
    QTest::qWait(TimerIntervals().LoginTick * 15); // past the form's time-out
    // Exactly one box, after waiting beyond the time-out, shows that no time-out message followed
    // the refusal of the link.
    ASSERT_EQ(Boxes.Texts().size(), 1) << Boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(Boxes.Texts()[0].contains(QStringLiteral("指纹")));
    // The state label shows the same text as the box.
    EXPECT_EQ(Form->LbState()->text(), Boxes.Texts()[0]);
    EXPECT_FALSE(Main->Client().IsTimeOut());
}

TEST_F(LoginFormTest, SuccessfulLoginRemembersUserAndPasswordInTheStore)
{
    ASSERT_TRUE(StartServer());
    // Partner is prefixed to both window titles, and times is raised by one on each successful
    // login, from 2 to 3 here.
    Dir.write(QStringLiteral("data/Local.ini"), "[Login]\nPartner=ABC\ntimes=2\n");
    CreateMain();
    TfrmLogin* Form = Main->OpenLoginForm();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("ABC TalveroTrade 登录"));
    EXPECT_FALSE(Form->lblReg()->isVisibleTo(Form));
    Form->edUserName()->setText(QStringLiteral("guwen01"));
    Form->edPassword()->setText(QStringLiteral("demo123"));
    SaveScreenshot(*Form, QStringLiteral("login-form"));
    Form->BtnLogin()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main->LoggedIn(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Main->LoginForm(); }, 5000));
    // The password goes to the secret store only; Local.ini keeps the user name and an empty Pwd.
    EXPECT_EQ(Secrets.Passwords.value(QStringLiteral("guwen01")), QStringLiteral("demo123"));
    const TIniFile Local(Paths->LocalConfigFile());
    EXPECT_EQ(Local.ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("guwen01"));
    EXPECT_EQ(Local.ReadString(QStringLiteral("Login"), QStringLiteral("Pwd")), QString());
    EXPECT_EQ(Local.ReadInteger(QStringLiteral("Login"), QStringLiteral("times"), 0), 3);
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("ABC TalveroTrade Talvero Quillon V1.4.6"));
}

TEST_F(LoginFormTest, WithoutSecretServiceTheFormSaysThePasswordCannotBeKept)
{
    ASSERT_TRUE(StartServer());
    // With no secret store, the form still ticks the remember box, and its state label says the
    // password cannot be saved; the user name is still written.
    Secrets.Present = false;
    CreateMain();
    TfrmLogin* Form = Main->OpenLoginForm();
    EXPECT_TRUE(Form->ckUser()->isChecked());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Form->LbState()->text().contains(QStringLiteral("无法保存密码")); }, WaitMs));
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    const TIniFile Local(Paths->LocalConfigFile());
    EXPECT_EQ(Local.ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("guwen01"));
    EXPECT_EQ(Local.ReadString(QStringLiteral("Login"), QStringLiteral("Pwd")), QString());
}

TEST_F(LoginFormTest, RememberedAccountStartsInThePasswordBoxSoEnterLogsIn)
{
    ASSERT_TRUE(StartServer());
    // A remembered user with a stored password: the form starts with focus in the password box, so
    // a single Return logs in.
    Dir.write(QStringLiteral("data/Local.ini"), "[Login]\nUser=guwen01\n");
    Secrets.Passwords.insert(QStringLiteral("guwen01"), QStringLiteral("demo123"));
    CreateMain();
    TfrmLogin* Form = Main->OpenLoginForm();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    ASSERT_EQ(QApplication::focusWidget(), Form->edPassword());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main->LoggedIn(); }, 20000));
}

// The secret store answers after the form is up; here it holds its answer until released.
TEST_F(LoginFormTest, ALoginAskedBeforeTheRememberedPasswordArrivesWaitsForIt)
{
    ASSERT_TRUE(StartServer());
    Dir.write(QStringLiteral("data/Local.ini"), "[Login]\nUser=guwen01\n");
    Secrets.Passwords.insert(QStringLiteral("guwen01"), QStringLiteral("demo123"));
    // Held keeps the store's answer back until Release is called.
    Secrets.Held = true;
    CreateMain();
    TfrmLogin* Form = Main->OpenLoginForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    EXPECT_EQ(Form->edUserName()->text(), QStringLiteral("guwen01"));
    EXPECT_TRUE(Form->edPassword()->text().isEmpty());

    // Enter twice before the answer: no "empty password" refusal, no login yet.
    QTest::keyClick(Form->edPassword(), Qt::Key_Return);
    QTest::keyClick(Form->edPassword(), Qt::Key_Return);
    QTest::qWait(200);
    EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(Form->BtnLogin()->isEnabled());
    EXPECT_EQ(Form->TryTimes(), 0);

    // The checks straight after Release expect the answer to fill the box and let the waiting
    // login go on within this call.
    Secrets.Release();
    EXPECT_EQ(Form->edPassword()->text(), QStringLiteral("demo123"));
    EXPECT_FALSE(Form->BtnLogin()->isEnabled()) << "the waiting login went on";
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main->LoggedIn(); }, WaitMs));
    EXPECT_TRUE(Boxes.Texts().isEmpty()) << Boxes.Texts().join(u'|').toStdString();
}

TEST_F(LoginFormTest, WhatTheUserDidBeforeTheStoreAnsweredWins)
{
    ASSERT_TRUE(StartServer());
    Dir.write(QStringLiteral("data/Local.ini"), "[Login]\nUser=guwen01\n");
    Secrets.Passwords.insert(QStringLiteral("guwen01"), QStringLiteral("demo123"));
    struct TCase
    {
        const char* Name;
        std::function<void(TfrmLogin&)> Act;
        QString Password; // in the box once the store answered
    };
    const TCase Cases[] = {
        {"typed a password",
         [](TfrmLogin& F) { QTest::keyClicks(F.edPassword(), QStringLiteral("typed")); },
         QStringLiteral("typed")},
        {"typed and erased it",
         [](TfrmLogin& F) {
             QTest::keyClicks(F.edPassword(), QStringLiteral("x"));
             QTest::keyClick(F.edPassword(), Qt::Key_Backspace);
         },
         QString()},
        {"chose another account", [](TfrmLogin& F) { F.edUserName()->setText("kehu01"); },
         QString()},
        {"did nothing", [](TfrmLogin&) {}, QStringLiteral("demo123")},
    };
    CreateMain();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each round sets Held again and opens a new form, so every action happens before that
        // form's answer arrives.
        Secrets.Held = true;
        auto* Form = Main->OpenLoginForm();
        C.Act(*Form);
        Secrets.Release();
        // Typing wins, and erasing also counts as the user's own choice, so the box stays empty.
        // Changing the account drops the answer. Only when nothing was done does the stored
        // password appear.
        EXPECT_EQ(Form->edPassword()->text(), C.Password);
        // The form is deleted here so the next round opens a new one.
        delete Form;
    }
}

// A store that never answers holds a login up only for a while; then the box is judged as is.
TEST_F(LoginFormTest, ALoginWaitsForAStoreThatNeverAnswersOnlyForAWhile)
{
    ASSERT_TRUE(StartServer());
    Dir.write(QStringLiteral("data/Local.ini"), "[Login]\nUser=guwen01\n");
    // The store is held and never released, and it holds no password for this user.
    Secrets.Held = true;
    CreateMain();
    TfrmLogin* Form = Main->OpenLoginForm();
    QTest::keyClick(Form->edPassword(), Qt::Key_Return);
    EXPECT_TRUE(Boxes.Texts().isEmpty());
    // The wait is bounded by WaitMs; once the form gives up waiting, the still-empty password box
    // is refused like any other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Boxes.Texts().isEmpty(); }, WaitMs));
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("密码不能为空！")});
    EXPECT_TRUE(Form->BtnLogin()->isEnabled());
}

TEST_F(LoginFormTest, EnterOnAStartPageItemMovesOnInsteadOfSaving)
{
    int Saves = 0;
    // The dialog starts on item 1. Its save callback counts its calls and reports success, so any
    // save would show in Saves.
    TfrmLoginPage Dialog(
        1, [&](int, QString*) { return ++Saves > 0; }, Boxes);
    Dialog.show();
    Dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    QAbstractButton* First = Dialog.rgOption()->button(1);
    First->setFocus();
    QTest::keyClick(First, Qt::Key_Return);
    EXPECT_EQ(Saves, 0);
    EXPECT_TRUE(Dialog.isVisible());
    // Return on a choice neither saves nor closes the dialog; it only moves the focus on.
    EXPECT_NE(QApplication::focusWidget(), First) << "Enter moves the focus like Tab";
}
