/*
 * Drives the main window's microblog features against a fake microblog port: authorising from the
 * menu, posting from the send dialog to the personal and official accounts, repeating a room
 * message, and hiding the menu from customers. The fake records each post as token, secret and
 * text joined by '|' with an empty last field, so each expected string shows which account was
 * used.
 */
#include "MainWindowFixture.h"
#include "support/FakeMicroblogPort.h"
#include "ui/main/TMainMenus.h"
#include "weibo/view/TfrmSendWeibo.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace quillon::test {
namespace {

class WeiboMenuTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The fixture takes ownership of the fake while Port keeps a raw pointer for checks; both
        // are set before StartServer runs.
        auto port = std::make_unique<FakeMicroblogPort>();
        Port = port.get();
        MicroblogPort = std::move(port);
        ASSERT_TRUE(StartServer());
    }

    FakeMicroblogPort* Port = nullptr;
};

TEST_F(WeiboMenuTest, AuthoriseFromTheMenuThenPostPersonallyAndOfficially)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));
    // These are the values the fake grants; the checks below see the token land in the client's
    // own info and in the personal post.
    Port->GrantToken = QStringLiteral("mytok");
    Port->GrantSecret = QStringLiteral("mysecret");
    Main->Menus().Item(TMenuCommand::AuthoriseWeibo)->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Boxes.Contains(QStringLiteral("恭喜你，授权成功！")); }, WaitMs));
    // The fake records the app key and the client's system app secret joined by '|'.
    EXPECT_EQ(Port->Authorisations,
              QStringList({QStringLiteral("demo-app-key|") + Main->Client().systemappsecret()}));
    EXPECT_EQ(Main->Client().MeInfo().oauth_token, QStringLiteral("mytok"));

    TfrmSendWeibo* dialog = Main->OpenSendWeibo();
    dialog->MmContent()->setPlainText(QStringLiteral("今日观点"));
    // QPointer turns null when the dialog is deleted, which is how its closing is detected.
    QPointer<TfrmSendWeibo> open(dialog);
    dialog->BtnSend()->click();
    // One post goes to each account: first the personal one with the user's token, then the
    // official one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Port->Posts.size() == 2; }, WaitMs));
    const QString body =
        QStringLiteral("  http://www.talvero.test/hudong.asp?pid=zhuanjia01 今日观点");
    EXPECT_EQ(
        Port->Posts,
        QStringList({QStringLiteral("mytok|mysecret|【Talvero】") + body + QLatin1Char('|'),
                     QStringLiteral("demo-official-token|demo-official-token-secret|【王金山】") +
                         body + QLatin1Char('|')}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, WaitMs)) << "the dialog closes";
}

TEST_F(WeiboMenuTest, ARoomMessageIsRepeatedOnTheOfficialAccount)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));
    TfrmChat* room = EnterRoom(1);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->CbMesWeibo()->isVisibleTo(room)) << "the creator has the microblog box";
    room->CbMesWeibo()->setChecked(true);
    room->MmoMesContent()->setPlainText(QStringLiteral(" 黄金回调买入 "));
    // The spaces around the text are trimmed, and the post gains a topic tag before the author
    // tag.
    room->SendMessage();
    // No personal authorisation happened in this test, so only the official account is posted to.
    ASSERT_EQ(Port->Posts.size(), 1) << "no personal account yet";
    EXPECT_EQ(Port->Posts[0],
              QStringLiteral("demo-official-token|demo-official-token-secret|#盘中寄语#【王金山】  "
                             "http://www.talvero.test/hudong.asp?pid=zhuanjia01 黄金回调买入|"));
}

TEST_F(WeiboMenuTest, CustomersHaveNoMicroblogMenu)
{
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    // Hiding the top menu's own action is what removes it from the menu bar.
    EXPECT_FALSE(Main->Menus().TopMenu(TTopMenu::Weibo)->menuAction()->isVisible());
}

} // namespace
} // namespace quillon::test
