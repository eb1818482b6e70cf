// "分享" and "耳麦测试" from the main menu.
#include "MainWindowFixture.h"

#include "ui/main/TMainMenus.h"
#include "ui/main/TfrmAdv.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace quillon::test;

namespace {

class ShareDialogTest : public MainWindowFixture
{
protected:
    // Logs in afresh as User and returns the text of the share dialog, or an empty string when the
    // login fails or no TfrmAdv is found. Resetting Main first drops the previous login's window,
    // so findChild can only find this login's dialog.
    QString ShareTextOf(const QString& User)
    {
        Main.reset();
        if (!LoginAs(User))
            return {};
        Main->Menus().Item(TMenuCommand::Share)->trigger();
        auto* Dialog = Main->findChild<TfrmAdv*>();
        if (!Dialog)
            return {};
        const QString Text = Dialog->mmoShare()->toPlainText();
        Dialog->close();
        return Text;
    }
};

TEST_F(ShareDialogTest, ShareTextCarriesTheReferralOfAdvisorsOnlyAndIsCopiedWhole)
{
    ASSERT_TRUE(StartServer());
    const QString Download = QStringLiteral("下载地址： http://www.talvero.test/download");
    // For a customer the text ends with the bare download line.
    EXPECT_TRUE(ShareTextOf(QStringLiteral("kehu01")).endsWith(QLatin1Char('\n') + Download));
    // For an advisor it ends with his own id as the referral.
    EXPECT_TRUE(ShareTextOf(QStringLiteral("guwen01")).endsWith(Download + "?id=guwen01"));

    // Main is still the guwen01 window left by the last ShareTextOf call.
    Main->Menus().Item(TMenuCommand::Share)->trigger();
    auto* Dialog = Main->findChild<TfrmAdv*>();
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Talvero-分享"));
    EXPECT_TRUE(Dialog->isModal());
    SaveScreenshot(*Dialog, QStringLiteral("share-dialog"));
    Dialog->BtnCopy()->click();
    // The copy takes the whole text, not a selection.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Dialog->mmoShare()->toPlainText());
    // The copy's confirmation goes through the fixture's message box service, so Boxes records its
    // text.
    EXPECT_EQ(Boxes.Texts().last(),
              QStringLiteral("复制成功，请按键盘Ctrl+V或鼠标右键选择粘贴进行分享！"));
}

TEST_F(ShareDialogTest, HeadsetCheckOpensOnceFromTheMenu)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu02")));
    Main->Menus().Item(TMenuCommand::HeadsetTest)->trigger();
    QWidget* Window = Main->OpenHeadsetTest();
    ASSERT_NE(Window, nullptr);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("耳麦测试"));
    EXPECT_TRUE(Window->isVisible());
    // Triggering the menu item a second time must return the already open window rather than make
    // a new one.
    Main->Menus().Item(TMenuCommand::HeadsetTest)->trigger();
    EXPECT_EQ(Main->OpenHeadsetTest(), Window);
    // NotYetOpenText is the fixture's text for a feature without a window; it must not appear for
    // this menu item.
    EXPECT_FALSE(Boxes.Contains(NotYetOpenText));
}

} // namespace
