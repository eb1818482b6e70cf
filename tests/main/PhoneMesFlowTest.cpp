// Phone messages from the contact tree through the devserver: the send is charged and its
// result reminded, a phone's reply opens its own window with the sound, "回复" answers it.
#include "MainWindowFixture.h"

#include "core/TPathInfo.h"
#include "ui/main/TContactTreeView.h"
#include "ui/main/TMainMenus.h"
#include "ui/sms/TPhoneMesWindows.h"
#include "ui/sms/TfrmRecPhoneMes.h"
#include "ui/sms/TfrmSendPhoneMes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace quillon::test;

namespace {

// Fixture that adds two helpers on top of MainWindowFixture; both act on the main window that the
// fixture's LoginAs opened.
class PhoneMesFlowTest : public MainWindowFixture
{
protected:
    // Selects the tree entry whose caption contains Text and runs "发送手机短信" on it.
    bool SendSmsTo(const QString& Text, bool GroupOfIt = false)
    {
        // The tree is searched two levels deep: top-level items are the groups, and their children
        // are the contacts matched on the caption in column 0.
        QTreeWidget* Tree = Main->ContactView()->TreeUserList();
        QTreeWidgetItem* Found = nullptr;
        // The outer `!Found` test stops the search after the first group that holds a match.
        for (int G = 0; G < Tree->topLevelItemCount() && !Found; ++G)
            for (int C = 0; C < Tree->topLevelItem(G)->childCount(); ++C)
                if (Tree->topLevelItem(G)->child(C)->text(0).contains(Text))
                    Found = Tree->topLevelItem(G)->child(C);
        // False when no contact caption contains Text, so a test can ASSERT on it instead of
        // dereferencing null.
        if (!Found)
            return false;
        // With GroupOfIt the contact's parent group node is selected instead, and the same menu
        // item then addresses the whole group.
        Tree->setCurrentItem(GroupOfIt ? Found->parent() : Found);
        auto* Menu = Main->findChild<QMenu*>(QStringLiteral("menuImUser"));
        // Emitting aboutToShow by hand runs the menu's own update for the current selection
        // without popping the menu up. The loop below needs this, because it only triggers a
        // visible item.
        Q_EMIT Menu->aboutToShow();
        for (QAction* Item : Menu->actions())
            if (Item->text() == QStringLiteral("发送手机短信") && Item->isVisible()) {
                Item->trigger();
                return true;
            }
        // Also false when the item exists but is hidden for this login and selection.
        return false;
    }
    // Polls the fixture's Notices for up to WaitMs for one titled "系统提示" whose HTML contains Html.
    // Notices are only appended to, so an earlier matching notice also satisfies a later wait.
    bool WaitForNotice(const QString& Html)
    {
        return QTest::qWaitFor(
            [&] {
                for (const Notice& N : Notices)
                    if (N.Title == QStringLiteral("系统提示") && N.Html.contains(Html))
                        return true;
                return false;
            },
            WaitMs);
    }
};

TEST_F(PhoneMesFlowTest, SentFromTheTreeChargedAndAnsweredFromAPhone)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    ASSERT_TRUE(SendSmsTo(QStringLiteral("[kehu01]")));
    // The send window is owned by PhoneMes(). It is looked up after the trigger because SendSmsTo
    // only returns whether an item fired.
    TfrmSendPhoneMes* Send = Main->PhoneMes().SendWindow();
    ASSERT_NE(Send, nullptr);
    EXPECT_EQ(Send->ToPhoneList(), QStringLiteral("13800000001"));
    EXPECT_EQ(Send->LbSMSCount->text(), QStringLiteral("可用短信余额：50"));
    // Adding a second contact while the window is open reuses it, and kehu02 becomes receiver row
    // 1.
    ASSERT_TRUE(SendSmsTo(QStringLiteral("[kehu02]")));
    EXPECT_EQ(Main->PhoneMes().SendWindow(), Send);
    // Customer service sees whole numbers.
    EXPECT_EQ(Send->LvReceivers->topLevelItem(1)->text(1), QStringLiteral("13800000002"));
    Send->MmoContent->setPlainText(QStringLiteral("明早九点开盘，请留意。"));
    SaveScreenshot(*Send, QStringLiteral("phone-message-send"));
    Send->BtnSend->click();
    ASSERT_TRUE(WaitForNotice(QStringLiteral("短信发送成功！")));
    // The balance goes from 50 to 48 after one message to the two receivers.
    EXPECT_EQ(Main->Client().MeInfo().PhoneMesCount, 48);

    // A use of the balance elsewhere is followed too.
    EXPECT_EQ(Server->Command(QStringLiteral("sms-use kefu01 1")), QStringLiteral("ok sms-use 1"));
    // The balance change pushed by the server arrives asynchronously, hence the wait instead of a
    // direct check.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Main->Client().MeInfo().PhoneMesCount == 47; }, WaitMs));

    // Cleared so the later check counts only the sound played for the reply.
    Sounds.clear();
    EXPECT_EQ(Server->Command(QStringLiteral("sms-reply kefu01 13800000001 收到，谢谢！")),
              QStringLiteral("ok sms-reply 1"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Main->PhoneMes().ReplyWindows().size() == 1; }, WaitMs));
    TfrmRecPhoneMes* Reply = Main->PhoneMes().ReplyWindows().first();
    // The reply's sender number is shown as the matching contact's caption rather than the bare
    // number.
    EXPECT_EQ(Reply->EdFrom->text(), QStringLiteral("VIP会员张小明[kehu01]"));
    EXPECT_EQ(Reply->MmoContent->toPlainText(), QStringLiteral("收到，谢谢！"));
    EXPECT_EQ(Sounds, QStringList{Paths->IMMessageSoundFile()});
    SaveScreenshot(*Reply, QStringLiteral("phone-message-reply"));
    // Answering opens the send window addressed to the number that replied.
    Reply->BtnReply->click();
    ASSERT_NE(Main->PhoneMes().SendWindow(), nullptr);
    EXPECT_EQ(Main->PhoneMes().SendWindow()->ToPhoneList(), QStringLiteral("13800000001"));

    // With one-to-one sounds off the next reply comes in silence.
    Main->Menus().Item(TMenuCommand::ImSound)->setChecked(false);
    // The command's answer is not checked here; the wait below is what proves that the reply
    // arrived.
    Server->Command(QStringLiteral("sms-reply kefu01 13800000002 好的"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Main->PhoneMes().ReplyWindows().size() == 2; }, WaitMs));
    // Sounds still holds only the first reply's file.
    EXPECT_EQ(Sounds.size(), 1);
}

TEST_F(PhoneMesFlowTest, AGroupNodeSendsToTheWholeGroupAndARefusedSendIsReminded)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    ASSERT_TRUE(SendSmsTo(QStringLiteral("[kehu01]"), true));
    TfrmSendPhoneMes* Send = Main->PhoneMes().SendWindow();
    ASSERT_NE(Send, nullptr);
    // A member without a number still takes a slot, as an empty string, so the list keeps the
    // group's order and size.
    EXPECT_EQ(Send->Recipients().Numbers(),
              QStringList({"13800000001", "13800000002", ""})); // kehu03 has no number
    // Unlike for customer service, this login sees the number masked.
    EXPECT_EQ(Send->LvReceivers->topLevelItem(0)->text(1), QStringLiteral("1380*******"));

    // The server refuses a number that is none; the balance stays.
    Send->BtnClear->click();
    // BtnClear empties the list first, so this malformed number is the only receiver.
    Send->AddItem(QStringLiteral("错号"), QStringLiteral("12"));
    Send->MmoContent->setPlainText(QStringLiteral("测试"));
    Send->BtnSend->click();
    ASSERT_TRUE(WaitForNotice(QStringLiteral("短信发送失败，请联系管理员！")));
    // The refused send leaves the balance where it started.
    EXPECT_EQ(Main->Client().MeInfo().PhoneMesCount, 30);
}

} // namespace
