/*
 * Tests the main window end to end against a started server, with other accounts logged in through
 * OtherClient. Each test logs in with LoginAs or CreateMain, then drives the window, the menus or
 * the server's commands (silent, drop, force). It then waits on what the fixture records: message
 * boxes, notices, desktop notices, opened URLs and exit calls. MainWindowTest adds two helpers
 * that read the contact tree by the start of a group's label. Many waits allow 20 s, because
 * replies come through the network link.
 */
#include "MainWindowFixture.h"
#include "ui/files/TfrmFileShare.h"

#include "core/TIniFile.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "history/TDataManage.h"
#include "net/ProtocolData.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/RichHtmlView.h"
#include "ui/main/TContactTreeView.h"
#include "ui/main/TMainMenus.h"
#include "ui/main/TfrmDisConnectUser.h"
#include "ui/main/TfrmLoginPage.h"
#include "ui/main/logic/TReconnectSupervisor.h"
#include "ui/rooms/TfrmChatMain.h"
#include "ui/talk/TfrmTalk.h"

#include "ui/main/TTrayNotifier.h"
#include "ui/tools/TfrmInfoPage.h"
#include <QAbstractButton>
#include <QAction>

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>

using namespace quillon::test;

namespace {

class MainWindowTest : public MainWindowFixture
{
protected:
    // Returns the first top-level group whose label starts with the prefix. Only a prefix is
    // matched because labels end with counts such as [2/2]. Returns nullptr when there is no
    // match.
    QTreeWidgetItem* Group(const QString& LabelPrefix) const
    {
        QTreeWidget* Tree = Main->ContactView()->TreeUserList();
        for (int I = 0; I < Tree->topLevelItemCount(); ++I)
            if (Tree->topLevelItem(I)->text(0).startsWith(LabelPrefix))
                return Tree->topLevelItem(I);
        return nullptr;
    }
    // Labels of the group's children in tree order. The list is empty both when the group has no
    // children and when the group is missing.
    QStringList Children(const QString& LabelPrefix) const
    {
        QStringList Result;
        if (QTreeWidgetItem* G = Group(LabelPrefix))
            for (int I = 0; I < G->childCount(); ++I)
                Result << G->child(I)->text(0);
        return Result;
    }
};

} // namespace

TEST_F(MainWindowTest, LoginFillsStatusBarContactsAndTabs)
{
    ASSERT_TRUE(StartServer());
    // Both experts log in before kefu01, so they are on line when kefu01's contact list arrives.
    auto Expert1 = OtherClient(QStringLiteral("zhuanjia01"));
    auto Expert2 = OtherClient(QStringLiteral("zhuanjia02"));
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();

    EXPECT_EQ(Main->StatusPanel(0)->text(), QStringLiteral("当前状态：连接"));
    EXPECT_EQ(Main->StatusPanel(1)->text(), QStringLiteral("账号：kefu01"));
    EXPECT_EQ(Main->StatusPanel(2)->text(), QStringLiteral("客服小美"));

    QTreeWidget* Tree = Main->ContactView()->TreeUserList();
    // This account gets four top-level groups, and the customer service group comes first.
    ASSERT_EQ(Tree->topLevelItemCount(), 4);
    EXPECT_TRUE(Tree->topLevelItem(0)->text(0).startsWith(QStringLiteral("Talvero客服[")));
    // Both experts are on line; the one whose entry came last sits on top.
    EXPECT_EQ(
        Children(QStringLiteral("我的专家")),
        (QStringList{QStringLiteral("李德明[zhuanjia02]"), QStringLiteral("王金山[zhuanjia01]")}));
    // The count in a group label is on line over total, here 2 of 2.
    EXPECT_EQ(Group(QStringLiteral("我的专家"))->text(0), QStringLiteral("我的专家[2/2]"));

    QTabWidget* Pages = Main->MainPageControl();
    ASSERT_GE(Pages->count(), 2);
    EXPECT_EQ(Pages->tabText(0), QStringLiteral("专家课堂"));
    EXPECT_EQ(Pages->tabText(1), QStringLiteral("股票大世界"));
    const int Before = Pages->count();
    // Both calls use the same caption, and only one tab is added, so the caption picks out the tab
    // and the second call only brings it to the front.
    Main->ShowChildForm(QStringLiteral("聊天记录"), [] { return new QWidget; });
    Main->ShowChildForm(QStringLiteral("聊天记录"), [] { return new QWidget; });
    EXPECT_EQ(Pages->count(), Before + 1);
    EXPECT_EQ(Pages->tabText(Pages->currentIndex()), QStringLiteral("聊天记录"));
    Pages->setCurrentIndex(0);
    // The fixed first tab has no close button, or one that is hidden.
    QWidget* FirstClose = Pages->tabBar()->tabButton(0, QTabBar::RightSide);
    EXPECT_TRUE(!FirstClose || !FirstClose->isVisible());

    // The room hall in the first tab has announced the user and lists the rooms.
    ASSERT_NE(Main->RoomHall(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Main->RoomHall()->ListViewChatList()->topLevelItemCount() > 0; }, 20000));
    Pages->setCurrentIndex(0);
    SaveScreenshot(*Main, QStringLiteral("main-window"));
}

TEST_F(MainWindowTest, PresenceMovesTheContactAndRemindsStaff)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    ASSERT_FALSE(Children(QStringLiteral("我的客户")).isEmpty());
    const QString Caption = Group(QStringLiteral("我的客户"))->text(0);
    // Before the customer logs in, the group shows 0 on line.
    EXPECT_TRUE(Caption.startsWith(QStringLiteral("我的客户[0/")));

    auto Customer = OtherClient(QStringLiteral("kehu02"));
    // The first notice arrives when kehu02 comes on line; by then the tree has already moved
    // kehu02's entry.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Notices.isEmpty(); }, 20000));
    EXPECT_EQ(Children(QStringLiteral("我的客户")).first(), QStringLiteral("陈丽华[kehu02]"));
    EXPECT_TRUE(
        Group(QStringLiteral("我的客户"))->text(0).startsWith(QStringLiteral("我的客户[1/")));
    EXPECT_EQ(Notices[0].Title, QStringLiteral("上线提醒"));
    // The reminder names the group in brackets and ends with the ID and nickname of the user who
    // came on line.
    EXPECT_TRUE(Notices[0].Html.contains(QStringLiteral("【我的客户】</div>")));
    EXPECT_TRUE(Notices[0].Html.endsWith(QStringLiteral("【kehu02】陈丽华上线了！</div>")));

    Customer->DisConnect();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Notices.size() >= 2; }, 20000));
    EXPECT_EQ(Notices[1].Title, QStringLiteral("下线提醒"));
    // Presence reminders go after 3 s, every other reminder after 20 s.
    EXPECT_EQ(Notices[0].CloseAfterMs, 3000);
    EXPECT_EQ(Notices[1].CloseAfterMs, 3000);
    // Going off line moves the entry to the bottom of its group.
    EXPECT_EQ(Children(QStringLiteral("我的客户")).last(), QStringLiteral("陈丽华[kehu02]"));

    // With the reminders switched off the tree still follows, silently.
    Main->Menus().Item(TMenuCommand::PresenceReminders)->setChecked(false);
    Customer = OtherClient(QStringLiteral("kehu02"));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return Children(QStringLiteral("我的客户")).first() == QStringLiteral("陈丽华[kehu02]");
        },
        20000));
    // The tree moved the entry again, but no third notice was raised while the reminders were off.
    EXPECT_EQ(Notices.size(), 2);
}

// Every reconnect brings the contact list again and the directory is rebuilt under the tree.
// Entries and search rows name users by ID, so whatever was on screen keeps working on the new
// records (the sanitizer run reports any read of the old ones), and a presence change after it
// moves the one entry without redrawing the others.
TEST_F(MainWindowTest, ContactListAgainRebuildsTheTreeAndEntriesFollowByUserId)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    TContactTreeView* View = Main->ContactView();
    QTest::mouseClick(View->edtSearch(), Qt::LeftButton);
    QTest::keyClicks(View->edtSearch(), QStringLiteral("kehu"));
    ASSERT_GT(View->ListBoxSearch()->count(), 1);
    QTreeWidgetItem* Customers = Group(QStringLiteral("我的客户"));
    ASSERT_NE(Customers, nullptr);

    // The user's own contact list is sent back to the client as a message of type 10021, twice, so
    // the second rebuild replaces a tree that was itself rebuilt.
    QJsonObject Reply{{QStringLiteral("friendlist"), Main->Client().MeInfo().UserList}};
    for (int Round = 0; Round < 2; ++Round)
        Main->Client().DoReceiveData(PackProtocolData(
            10021, QString::fromUtf8(QJsonDocument(Reply).toJson(QJsonDocument::Compact))));

    EXPECT_TRUE(View->ListBoxSearch()->isVisible()) << "the search ran again on the new tree";
    ASSERT_GT(View->ListBoxSearch()->count(), 1);
    const QString Row = View->ListBoxSearch()->item(0)->text();
    // Takes the text between the first '[' and the next ']', so "陈丽华[kehu02]" gives kehu02.
    const QString RowId = Row.section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
    // Double-clicking a row closes the search list and opens a talk window for that row's ID.
    Q_EMIT View->ListBoxSearch()->itemDoubleClicked(View->ListBoxSearch()->item(0));
    EXPECT_FALSE(View->ListBoxSearch()->isVisible());
    EXPECT_NE(Main->FindTalkForm(RowId), nullptr) << RowId.toStdString();

    Customers = Group(QStringLiteral("我的客户"));
    ASSERT_NE(Customers, nullptr);
    ASSERT_GE(Customers->childCount(), 2);
    const int Count = Customers->childCount();
    // kehu02 comes on line: its entry moves to the top, the others stay the very same items.
    QTreeWidgetItem* Last = Customers->child(Count - 1);
    Last->setData(0, Qt::UserRole + 50, QStringLiteral("kept"));
    QTreeWidgetItem* Kehu02 = nullptr;
    for (int I = 0; I < Count; ++I)
        if (Customers->child(I)->text(0).endsWith(QStringLiteral("[kehu02]")))
            Kehu02 = Customers->child(I);
    ASSERT_NE(Kehu02, nullptr);
    // kehu02 is selected before it comes on line, to check that the selection moves with the
    // entry.
    View->TreeUserList()->setCurrentItem(Kehu02);
    auto Customer = OtherClient(QStringLiteral("kehu02"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Customers->child(0)->text(0) == QStringLiteral("陈丽华[kehu02]"); }, 20000));
    // The count is unchanged, so the entry was moved, not added a second time.
    EXPECT_EQ(Customers->childCount(), Count);
    EXPECT_EQ(View->SelectedContact()->UserId, QStringLiteral("kehu02")) << "selection follows";
    bool Kept = false;
    for (int I = 0; I < Count; ++I)
        Kept = Kept || Customers->child(I)->data(0, Qt::UserRole + 50).toString() == "kept";
    EXPECT_TRUE(Kept) << "the other entries were not redrawn";
    EXPECT_TRUE(Customers->text(0).startsWith(QStringLiteral("我的客户[1/")));
}

TEST_F(MainWindowTest, SearchListsMatchesByNickNameOrId)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    TContactTreeView* View = Main->ContactView();
    // The box shows a hint text until it is clicked, and the click empties it.
    EXPECT_EQ(View->edtSearch()->text(), QStringLiteral("请输入昵称或者ID"));
    QTest::mouseClick(View->edtSearch(), Qt::LeftButton);
    EXPECT_EQ(View->edtSearch()->text(), QString());
    // The upper-case text still finds the two zhuanjia accounts, so the search ignores case.
    QTest::keyClicks(View->edtSearch(), QStringLiteral("ZHUAN"));
    EXPECT_TRUE(View->ListBoxSearch()->isVisible());
    EXPECT_EQ(View->ListBoxSearch()->count(), 2);
    View->edtSearch()->selectAll();
    QInputMethodEvent Typed; // how an input method delivers Chinese text
    Typed.setCommitString(QStringLiteral("陈丽"));
    // The committed text replaces the selected text, just as typed keys would.
    QApplication::sendEvent(View->edtSearch(), &Typed);
    ASSERT_EQ(View->ListBoxSearch()->count(), 1);
    EXPECT_EQ(View->ListBoxSearch()->item(0)->text(), QStringLiteral("陈丽华[kehu02]"));
    View->edtSearch()->selectAll();
    // A search of only a space hides the list.
    QTest::keyClicks(View->edtSearch(), QStringLiteral(" "));
    EXPECT_FALSE(View->ListBoxSearch()->isVisible());
}

TEST_F(MainWindowTest, LostLinkRetriesThreeTimesThenOffersTheButton)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    QStringList Hints;
    // Each distinct hint text is recorded once, so Hints lists the steps of the reconnect in order
    // rather than every Changed signal.
    QObject::connect(&Main->Supervisor(), &TReconnectSupervisor::Changed, [&] {
        if (Hints.isEmpty() || Hints.last() != Main->lbTryConnectHint()->text())
            Hints << Main->lbTryConnectHint()->text();
    });
    // The server first stops answering and then cuts kefu01's link, so every timed retry fails.
    ASSERT_TRUE(Server->Command(QStringLiteral("silent on")).startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(Server->Command(QStringLiteral("drop kefu01")).startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main->BtnConnect()->isVisible(); }, 30000));
    EXPECT_EQ(Main->StatusPanel(0)->text(), QStringLiteral("当前状态：断开"));
    // The client announces the drop, tries three times, and then gives up, and only then shows the
    // connect button.
    EXPECT_EQ(Hints, (QStringList{QStringLiteral("掉线了！正在准备重新连接到服务器！请稍后......"),
                                  QStringLiteral("正常尝试第1次连接,请稍后！"),
                                  QStringLiteral("正常尝试第2次连接,请稍后！"),
                                  QStringLiteral("正常尝试第3次连接,请稍后！"),
                                  QStringLiteral("非常遗憾！尝试3次连接服务器失败！")}));
    SaveScreenshot(*Main, QStringLiteral("main-window-reconnect"));

    ASSERT_TRUE(Server->Command(QStringLiteral("silent off")).startsWith(QStringLiteral("ok")));
    // With the server answering again, the manual button reconnects; the wait panel hiding marks
    // the end.
    Main->BtnConnect()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Main->PlTryConnectWait()->isVisible(); }, 30000));
    EXPECT_FALSE(Main->BtnConnect()->isVisible());
    EXPECT_EQ(Main->StatusPanel(0)->text(), QStringLiteral("当前状态：连接"));
    EXPECT_GT(Main->ContactView()->TreeUserList()->topLevelItemCount(), 0);
    // The hall emptied its list with the link and gets it back once the user is announced again.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Main->RoomHall()->ListViewChatList()->topLevelItemCount() > 0; }, 20000));

    // The next drop starts the timed attempts again, and with the server answering the first
    // attempt brings the user back.
    ASSERT_TRUE(Server->Command(QStringLiteral("drop kefu01")).startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main->PlTryConnectWait()->isVisible(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Main->PlTryConnectWait()->isVisible(); }, 30000));
    // A reconnect that succeeds resets the attempt counter to 0.
    EXPECT_EQ(Main->Supervisor().TryConnectTimes(), 0);
}

TEST_F(MainWindowTest, ForcedOfflineShowsTheReasonAndEndsTheProcess)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu02")));
    Main->show();
    // The text after the user ID is sent as the reason for forcing the user off line.
    ASSERT_TRUE(
        Server->Command(QStringLiteral("force kehu02 重复登录")).startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Exits == 1; }, 20000));
    ASSERT_EQ(Notices.size(), 1);
    EXPECT_EQ(Notices[0].Title, QStringLiteral("您被强制下线了"));
    // The forced-offline notice stays 20000 ms, unlike the 3000 ms of presence reminders.
    EXPECT_EQ(Notices[0].CloseAfterMs, 20000);
    // The notice body is the reason line built by FormatAlertLine, with a prefix that introduces
    // the reason.
    EXPECT_EQ(Notices[0].Html, FormatAlertLine(QStringLiteral("原因是：重复登录")));
    EXPECT_FALSE(Main->isVisible());
}

// The client's handler returns at once; the end waits for the reminder, not for a nested loop.
TEST_F(MainWindowTest, ForcedOfflineEndsTheProcessOnlyWhenTheReminderGoes)
{
    ASSERT_TRUE(StartServer());
    // LastingNotices keeps each notice window open until the test deletes it; NoticeWindows
    // collects those windows.
    LastingNotices = true;
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu02")));
    Main->show();
    ASSERT_TRUE(
        Server->Command(QStringLiteral("force kehu02 重复登录")).startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !NoticeWindows.isEmpty(); }, 20000));
    EXPECT_FALSE(Main->isVisible());
    QTest::qWait(100);
    EXPECT_EQ(Exits, 0) << "the reminder is still on screen";
    // Deleting the notice window is what calls the exit, with no wait in between.
    delete NoticeWindows.first();
    EXPECT_EQ(Exits, 1);
}

TEST_F(MainWindowTest, StaffForceAnotherUserOfflineOnlyWithAReason)
{
    ASSERT_TRUE(StartServer());
    auto Customer = OtherClient(QStringLiteral("kehu02"));
    QString Reason;
    // The customer's own client records the reason it is given when forced off line.
    Customer->SetOnDisConnectUser([&Reason](const QString& R) { Reason = R; });
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->ForceUserOffline(QStringLiteral("kehu02"), QStringLiteral("陈丽华[kehu02]"));
    auto* Dialog = Main->findChild<TfrmDisConnectUser*>();
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(Dialog->LbHint()->text(),
              QStringLiteral("您将强制用户陈丽华[kehu02]退出系统！请输入理由！"));
    // A reason of only spaces is refused with a box, and nothing is sent.
    Dialog->MmoReason()->setPlainText(QStringLiteral("   "));
    Dialog->BtnOk()->click();
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("请输入您强制对方下线的理由！")});
    Dialog->MmoReason()->setPlainText(QStringLiteral(" 广告 "));
    Dialog->BtnOk()->click();
    ASSERT_TRUE(QTest::qWaitFor([&Reason] { return !Reason.isEmpty(); }, 20000));
    // The reason arrives trimmed of its spaces.
    EXPECT_EQ(Reason, QStringLiteral("广告"));
}

TEST_F(MainWindowTest, TalkMessagesOpenOneMinimisedWindowAndAreKeptOnceWithFinalPictures)
{
    ASSERT_TRUE(StartServer());
    auto Customer = OtherClient(QStringLiteral("kehu01"));
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    TMessageItem Item;
    Item.ToUser = QStringLiteral("guwen01");
    Item.TouserType = 4;
    // A 32-character picture name. The content token carries it lower-cased, while the image list
    // carries it as written.
    const QString Picture = QStringLiteral("AB12") + QString(28, u'0');
    Item.Content = QStringLiteral("看图[img:%1]").arg(Picture.toLower());
    Item.ImgData = QStringLiteral(R"({"imagelist":[{"filename":"%1.jpg"}]})").arg(Picture);
    Customer->SendIMMessage(Item);
    Item.Content = QStringLiteral("第二条");
    Item.ImgData.clear();
    Customer->SendIMMessage(Item);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Main->FindTalkForm(QStringLiteral("KEHU01")); }, 20000));
    auto* Talk = qobject_cast<TfrmTalk*>(Main->FindTalkForm(QStringLiteral("kehu01")));
    ASSERT_NE(Talk, nullptr);
    // A window opened by an incoming message starts minimised.
    EXPECT_TRUE(Talk->isMinimized());
    ASSERT_TRUE(QTest::qWaitFor(
        [Talk] {
            // FlushWrites pushes pending writes into the view before its text is read.
            Talk->WebIMmes()->FlushWrites();
            return Talk->WebIMmes()->toPlainText().contains(QStringLiteral("第二条"));
        },
        20000));
    // Nothing of ours is in front here: both are counted and announced on the desktop.
    EXPECT_EQ(Main->Tray()->Unread(), 2);
    ASSERT_EQ(DesktopNotices.size(), 2);
    EXPECT_TRUE(DesktopNotices[1].endsWith(QStringLiteral(": 第二条")))
        << DesktopNotices[1].toStdString();
    // ShowTalkForm returns the open window instead of making a second one.
    EXPECT_EQ(Main->ShowTalkForm(QStringLiteral("kehu01"), true), Talk);
    EXPECT_EQ(Main->TalkFormCount(), 1);
    // The waiting picture stands in until the upload is announced.
    EXPECT_TRUE(Talk->WebIMmes()->DocumentHtml().contains(Picture));

    // History is saved in the background; WaitForSaves finishes those writes before the table is
    // queried.
    ASSERT_TRUE(Main->DataManage()->WaitForSaves());
    QSqlQuery Query(Main->DataManage()->GetAdoCon());
    ASSERT_TRUE(
        Query.exec(QStringLiteral("SELECT FromUser, Content FROM T_ImMessages ORDER BY ID")));
    ASSERT_TRUE(Query.next());
    EXPECT_EQ(Query.value(0).toString(), QStringLiteral("kehu01"));
    EXPECT_TRUE(Query.value(1).toString().contains(
        MakeImageTag(Picture, Main->Client().ImageWebRoot() + Picture + QStringLiteral(".jpg"))));
    ASSERT_TRUE(Query.next());
    // Exactly two rows: each message was stored once.
    EXPECT_FALSE(Query.next()) << "each message is stored once";
}

TEST_F(MainWindowTest, TwoUsersTalkBothWaysThroughTheirWindows)
{
    ASSERT_TRUE(StartServer());
    auto Customer = OtherClient(QStringLiteral("kehu01"));
    QList<TMessageItem> CustomerGot;
    Customer->SetOnRecImSendMes([&CustomerGot](TMessageItem& M) { CustomerGot.append(M); });
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    auto* Talk = qobject_cast<TfrmTalk*>(Main->ShowTalkForm(QStringLiteral("kehu01"), true));
    ASSERT_NE(Talk, nullptr);
    EXPECT_FALSE(Talk->isMinimized());
    Talk->MmoMes()->setPlainText(QStringLiteral("您好，今天黄金怎么看？") +
                                 MakeFaceToken(QStringLiteral("12.gif")));
    Talk->SendMessage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CustomerGot.isEmpty(); }, 20000));
    EXPECT_TRUE(CustomerGot[0].Content.contains(QStringLiteral("您好，今天黄金怎么看？")));
    EXPECT_TRUE(CustomerGot[0].Content.contains(MakeFaceToken(QStringLiteral("12.gif"))));
    // The server's echo is what the sender's window shows, face expanded.
    ASSERT_TRUE(QTest::qWaitFor(
        [Talk] {
            Talk->WebIMmes()->FlushWrites();
            return Talk->WebIMmes()->toPlainText().contains(QStringLiteral("今天黄金"));
        },
        20000));
    // The sender's page no longer holds the raw token, so the face was expanded into a picture for
    // display.
    EXPECT_FALSE(
        Talk->WebIMmes()->DocumentHtml().contains(MakeFaceToken(QStringLiteral("12.gif"))));

    TMessageItem Reply;
    Reply.ToUser = QStringLiteral("guwen01");
    Reply.Content = QStringLiteral("谢谢顾问");
    Customer->SendIMMessage(Reply);
    ASSERT_TRUE(QTest::qWaitFor(
        [Talk] {
            Talk->WebIMmes()->FlushWrites();
            return Talk->WebIMmes()->toPlainText().contains(QStringLiteral("谢谢顾问"));
        },
        20000));
    // The reply lands in the same window, and no second window is opened.
    EXPECT_EQ(Main->TalkFormCount(), 1);
    SaveScreenshot(*Talk, QStringLiteral("talk-window-devserver"));
}

TEST_F(MainWindowTest, TalkToAnOfflineContactSuggestsAPhoneMessage)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("guwen01")));
    auto* Talk = qobject_cast<TfrmTalk*>(Main->ShowTalkForm(QStringLiteral("kehu02"), true));
    ASSERT_NE(Talk, nullptr);
    Talk->MmoMes()->setPlainText(QStringLiteral("在吗"));
    Talk->SendMessage();
    // Sending to a contact who is off line only shows a box suggesting a phone message.
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral(
                                 "该用户不在线不能对其发送即时消息，请选择发送短信功能！")});
    Talk->close();
    // Closing defers the delete; flushing DeferredDelete runs it so the window has left the
    // registry before the lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Main->FindTalkForm(QStringLiteral("kehu02")), nullptr);
}

TEST_F(MainWindowTest, ModuleRightsAndUserTypeDecideTheMenus)
{
    // Two extra accounts, with different user types and module lists, to show how rights shape the
    // menus.
    ExtraAccounts = R"({"userid":"crm1","password":"demo123","usertype":3,"nickname":"c1",
                        "deptid":"D01","enummodule":"0,21"},
                       {"userid":"bare1","password":"demo123","usertype":4,"nickname":"b1",
                        "deptid":"D01","enummodule":"21"})";
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("crm1")));
    TMainMenus& M = Main->Menus();
    // crm1 (user type 3, modules 0 and 21) gets the CRM menu and Customers but not Accounts, and
    // has no NoDisturb or room hall button.
    EXPECT_TRUE(M.TopMenu(TTopMenu::Crm)->menuAction()->isVisible());
    EXPECT_TRUE(M.Item(TMenuCommand::Customers)->isVisible());
    EXPECT_FALSE(M.Item(TMenuCommand::Accounts)->isVisible());
    EXPECT_TRUE(M.Item(TMenuCommand::Quit)->isVisible());
    EXPECT_TRUE(M.Item(TMenuCommand::SendSystemBulletin)->isVisible());
    EXPECT_FALSE(M.Item(TMenuCommand::NoDisturb)->isVisible());
    EXPECT_FALSE(M.Item(TMenuCommand::BarRoomHall)->isVisible());

    // The window is destroyed before the next login so each account builds its menus afresh.
    Main.reset();
    ASSERT_TRUE(LoginAs(QStringLiteral("bare1")));
    // bare1 (user type 4) has no Quit item, but module 21 still shows Customers.
    EXPECT_FALSE(Main->Menus().Item(TMenuCommand::Quit)->isVisible());
    EXPECT_TRUE(Main->Menus().Item(TMenuCommand::Customers)->isVisible());

    Main.reset();
    ASSERT_TRUE(LoginAs(QStringLiteral("admin")));
    EXPECT_TRUE(Main->Menus().Item(TMenuCommand::Accounts)->isVisible());
    EXPECT_FALSE(Main->Menus().Item(TMenuCommand::PhoneMessages)->isVisible());
}

TEST_F(MainWindowTest, ClosingAsksFirstAndSavesTheUserSettings)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    Main->Menus().Item(TMenuCommand::ImSound)->setChecked(false);
    // The queued answer says no to the first confirmation, so the window stays and nothing exits.
    Boxes.Answers = {false};
    Main->close();
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Exits, 0);
    EXPECT_EQ(Boxes.Entries().last().Caption, QStringLiteral("询问"));
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("您确定要退出系统吗？"));
    // The second close, asked after the queued answer is used up, goes through to exit.
    Main->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Exits == 1; }, WaitMs));
    const TIniFile User(Paths->GetUserConfigFile(QStringLiteral("kefu01")));
    // The unchecked sound item is saved as false. The font name and colour are written under
    // IMFont with the defaults from the settings tests.
    EXPECT_FALSE(User.ReadBool(QStringLiteral("Public"), QStringLiteral("IsOpenImSound"), true));
    EXPECT_EQ(User.ReadString(QStringLiteral("IMFont"), QStringLiteral("Name")),
              QStringLiteral("宋体"));
    EXPECT_EQ(User.ReadInteger(QStringLiteral("IMFont"), QStringLiteral("Color"), 0), 8388736);
}

TEST_F(MainWindowTest, ClosingToTheTrayHidesAndTheTrayMenuQuits)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    QAction* Option = Main->Menus().Item(TMenuCommand::CloseToTray);
    ASSERT_NE(Option, nullptr);
    EXPECT_TRUE(Option->isCheckable());
    EXPECT_FALSE(Option->isChecked()) << "off unless the user turns it on";
    // The tray is reported as available here, so the option takes effect even on a desktop without
    // a tray.
    Main->Tray()->SetTrayAvailable([] { return true; });
    Option->setChecked(true);
    const qsizetype Asked = Boxes.Entries().size();

    Main->close();
    EXPECT_FALSE(Main->isVisible());
    EXPECT_EQ(Exits, 0);
    EXPECT_EQ(Boxes.Entries().size(), Asked) << "hiding asks nothing";
    // While hidden in the tray, quitOnLastWindowClosed is off so the process stays alive; quitting
    // switches it back on.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    QAction* Quit = nullptr;
    for (QAction* Action : Main->Tray()->Menu()->actions())
        if (Action->text() == QStringLiteral("退出"))
            Quit = Action;
    ASSERT_NE(Quit, nullptr);
    Quit->trigger();
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("您确定要退出系统吗？"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Exits == 1; }, WaitMs));
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    const TIniFile User(Paths->GetUserConfigFile(QStringLiteral("kefu01")));
    // The chosen close-to-tray option is saved in the user's file under Public.
    EXPECT_TRUE(User.ReadBool(QStringLiteral("Public"), QStringLiteral("CloseToTray"), false));
}

TEST_F(MainWindowTest, StartPageChoiceIsWrittenAndOpensAfterTheHallNextTime)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu02")));
    TfrmLoginPage* Dialog = Main->OpenLoginPageSettings();
    // The dialog starts on choice 1 when nothing has been saved yet.
    EXPECT_EQ(Dialog->StartTab(), 1);
    Dialog->rgOption()->button(2)->click();
    Dialog->BtnOk()->click();
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("设置成功！"));
    // The choice is written to Local.ini under Login/Start.
    EXPECT_EQ(TIniFile(Paths->LocalConfigFile())
                  .ReadInteger(QStringLiteral("Login"), QStringLiteral("Start"), 0),
              2);

    Main.reset();
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu02")));
    QTabWidget* Pages = Main->MainPageControl();
    ASSERT_EQ(Pages->count(), 2);
    EXPECT_EQ(Pages->tabText(0), QStringLiteral("专家课堂"));
    EXPECT_EQ(Pages->tabText(1), QStringLiteral("期货大世界"));
    // No portal host is set here: the tab says which setting to fill instead of loading.
    auto* Portal = qobject_cast<TfrmInfoPage*>(Pages->widget(1));
    ASSERT_NE(Portal, nullptr);
    // With no portal host set, the page's address stays empty.
    EXPECT_TRUE(Portal->Address().isEmpty());
    // A page opened twice from the menu is one tab; its address follows the user.
    Main->Menus().Item(TMenuCommand::ExpertColumn)->trigger();
    Main->Menus().Item(TMenuCommand::ExpertColumn)->trigger();
    // Triggering the item twice adds only one tab, making three in all.
    ASSERT_EQ(Pages->count(), 3);
    auto* Column = qobject_cast<TfrmInfoPage*>(Pages->currentWidget());
    ASSERT_NE(Column, nullptr);
    EXPECT_TRUE(Column->Address().startsWith(QStringLiteral("http://")));
    // The column's address ends with port 81, the Default.aspx path and the user's department ID
    // in quotes.
    EXPECT_TRUE(Column->Address().endsWith(
        QStringLiteral(":81/Default.aspx?deptId='%1'").arg(Main->LoginContext().LoginDeptID)));

    // The dialog opens on the choice kept so far; an unknown value selects nothing and
    // confirming keeps 0. A choice that cannot be kept is not reported as kept.
    Dialog = Main->OpenLoginPageSettings();
    EXPECT_EQ(Dialog->StartTab(), 2);
    int Kept = -1;
    TfrmLoginPage Unknown(
        7, [&](int StartTab, QString*) { return Kept = StartTab, true; }, Boxes);
    EXPECT_EQ(Unknown.StartTab(), 0);
    Unknown.BtnOk()->click();
    EXPECT_EQ(Kept, 0);
    TfrmLoginPage Failing(
        1, [](int, QString* Error) { return *Error = QStringLiteral("disk full"), false; }, Boxes);
    Failing.BtnOk()->click();
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("设置保存失败！disk full"));
}

TEST_F(MainWindowTest, ContextMenuFollowsSelectionAndRefusesWhatTheUserMayNotDo)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia02"))); // an expert without module 88
    QTreeWidget* Tree = Main->ContactView()->TreeUserList();
    QMenu* Menu = Main->findChild<QMenu*>(QStringLiteral("menuImUser"));
    ASSERT_NE(Menu, nullptr);
    // Looks up a menu action by caption and returns nullptr when none matches.
    const auto Item = [Menu](const QString& Caption) {
        for (QAction* A : Menu->actions())
            if (A->text() == Caption)
                return A;
        return static_cast<QAction*>(nullptr);
    };
    // Selects the first contact of the group and emits aboutToShow, so the menu fits its items to
    // that contact without being shown.
    const auto Select = [&](const QString& GroupPrefix) {
        QTreeWidgetItem* G = Group(GroupPrefix);
        EXPECT_TRUE(G && G->childCount() > 0);
        Tree->setCurrentItem(G->child(0));
        Q_EMIT Menu->aboutToShow();
    };

    Select(QStringLiteral("我的客户"));
    // For a customer the message item is hidden. Triggering it anyway refuses with a box pointing
    // to the expert class and opens no talk window.
    EXPECT_FALSE(Item(QStringLiteral("发送即时消息"))->isVisible());
    EXPECT_TRUE(Item(QStringLiteral("查看聊天记录"))->isVisible());
    Item(QStringLiteral("发送即时消息"))->trigger(); // the tree's double-click does the same
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("请进入专家课堂与客户直接交流！"));
    EXPECT_TRUE(Main->ContactView()->SelectedContact());
    EXPECT_EQ(Main->FindTalkForm(Main->ContactView()->SelectedContact()->UserId), nullptr);

    Select(QStringLiteral("Talvero客服"));
    // For the service contact the phone message item is shown, but using it is refused for want of
    // rights; forcing off line is hidden, and the instant message opens a window.
    EXPECT_TRUE(Item(QStringLiteral("发送手机短信"))->isVisible());
    EXPECT_FALSE(Item(QStringLiteral("强制对方下线"))->isVisible());
    Item(QStringLiteral("发送手机短信"))->trigger();
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("您没有权限使用短信功能！"));
    Item(QStringLiteral("发送即时消息"))->trigger();
    EXPECT_NE(Main->FindTalkForm(QStringLiteral("kefu01")), nullptr);

    // One shared-files window per owner, which leaves the registry when it closes.
    Item(QStringLiteral("查看共享文件"))->trigger();
    // The share window is found by the upper-case owner ID, so this lookup ignores case.
    auto* Share = qobject_cast<TfrmFileShare*>(Main->FindFileShareForm(QStringLiteral("KEFU01")));
    ASSERT_NE(Share, nullptr);
    EXPECT_EQ(Share->windowTitle(), QStringLiteral("客服小美[kefu01] 的共享文件"));
    // Someone else's share window hides the upload button.
    EXPECT_FALSE(Share->BtnUpload()->isVisibleTo(Share));
    EXPECT_EQ(Main->ShowFileShareForm(QStringLiteral("kefu01")), Share);
    Share->close();
    // The window leaves the registry only after it closes, which may take a turn of the event
    // loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return Main->FindFileShareForm(QStringLiteral("kefu01")) == nullptr; }, WaitMs));

    // Windows still open when the main window goes do not outlive the client they work on.
    const QPointer<QWidget> Own = Main->ShowFileShareForm(QStringLiteral("zhuanjia02"));
    ASSERT_FALSE(Own.isNull());
    // The user's own share window gets its own title, meaning "my shared files", instead of the
    // owner's name.
    EXPECT_EQ(Own->windowTitle(), QStringLiteral("我的共享文件"));
    const QPointer<QWidget> Talk = Main->FindTalkForm(QStringLiteral("kefu01"));
    ASSERT_FALSE(Talk.isNull());
    // Destroying the main window also destroys the windows it opened; the QPointers going null
    // prove it.
    Main.reset();
    EXPECT_TRUE(Own.isNull());
    EXPECT_TRUE(Talk.isNull());
}

TEST_F(MainWindowTest, PlatinumCustomerSeesVipPanelsAndAdvisorPhone)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    // The first four characters of a platinum customer's nickname are dropped.
    EXPECT_EQ(Main->StatusPanel(2)->text(), QStringLiteral("员张小明"));
    // The membership level panel starts with a VIP mark.
    EXPECT_TRUE(Main->StatusPanel(3)->text().startsWith(QStringLiteral("【VIP】")));
    EXPECT_EQ(Main->StatusPanel(4)->text(),
              QStringLiteral("等级：1,活跃天数：25.0天,下次升级还需：15.0天"));
    EXPECT_TRUE(Main->StatusPanel(5)->text().startsWith(QStringLiteral("VIP截止日期： ")));
    EXPECT_TRUE(Main->StatusPanel(5)->text().contains(u'年')) // a Chinese date on any desktop
        << Main->StatusPanel(5)->text().toStdString();
    // The title starts with the product name and the platinum tag.
    EXPECT_TRUE(Main->windowTitle().startsWith(QStringLiteral("TalveroTrade【白金版】 ")));
    EXPECT_FALSE(Main->Menus().TopMenu(TTopMenu::Weibo)->menuAction()->isVisible());
    EXPECT_EQ(Children(QStringLiteral("我的财富顾问")),
              QStringList{QStringLiteral("赵财富[guwen01]电话:13600000001")});
    // The advisor and service groups open expanded for this customer.
    EXPECT_TRUE(Group(QStringLiteral("我的财富顾问"))->isExpanded());
    EXPECT_TRUE(Group(QStringLiteral("Talvero客服"))->isExpanded());
}

TEST_F(MainWindowTest, RegistersTheProcessWideClientAndStoreForItsLifetime)
{
    ASSERT_TRUE(StartServer());
    CreateMain();
    // The process-wide accessors point at this window's client and store while the window lives,
    // and give nullptr once it is gone.
    EXPECT_EQ(AppClient(), &Main->Client());
    EXPECT_EQ(DataManage(), Main->DataManage());
    Main.reset();
    EXPECT_EQ(AppClient(), nullptr);
    EXPECT_EQ(DataManage(), nullptr);
}

TEST_F(MainWindowTest, HelpMenuOpensTheLogFolderForTheSupportDesk)
{
    ASSERT_TRUE(StartServer());
    CreateMain();
    const QList<QAction*> Help = Main->Menus().TopMenu(TTopMenu::Help)->actions();
    // The Help menu holds exactly these two items, in this order.
    ASSERT_EQ(Help.size(), 2);
    EXPECT_EQ(Help[0]->text(), QStringLiteral("打开日志文件夹"));
    EXPECT_EQ(Help[1]->text(), QStringLiteral("关于"));

    Help[0]->trigger();
    // OpenedUrls records the request instead of opening a file browser; the log folder exists when
    // it is opened.
    ASSERT_EQ(OpenedUrls.size(), 1);
    EXPECT_EQ(OpenedUrls[0], QUrl::fromLocalFile(Paths->LogPath()));
    EXPECT_TRUE(QFileInfo(Paths->LogPath()).isDir());
}

// Every command that acts is handled; its item is found by command, so a caption corrected in
// the menu table cannot unhook it.
TEST_F(MainWindowTest, EveryMenuCommandThatActsHasAHandler)
{
    ASSERT_TRUE(StartServer());
    CreateMain();
    QStringList Unhandled;
    // Unhandled lists the commands that act but have no handler; their captions are joined into
    // the failure message.
    for (TMenuCommand Command : Main->Menus().Unhandled())
        Unhandled << Main->Menus().Item(Command)->text();
    EXPECT_TRUE(Unhandled.isEmpty()) << Unhandled.join(u',').toStdString();
}

namespace {

// A vector picture asked for at twice the size is drawn at twice the pixels, not blown up.
void ExpectSharpPicture(const QIcon& Icon, int Size, const QString& What)
{
    // Renders the icon at a device pixel ratio of 2, so Size 32 must come back as 64 by 64 pixels.
    // More than a third of those 4096 pixels, that is over 1365, must be at least partly opaque.
    SCOPED_TRACE(What.toStdString());
    ASSERT_FALSE(Icon.isNull());
    const QPixmap Pixmap = Icon.pixmap(QSize(Size, Size), 2.0);
    EXPECT_EQ(Pixmap.size(), QSize(2 * Size, 2 * Size));
    const QImage Image = Pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int Drawn = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Drawn += qAlpha(Image.pixel(X, Y)) > 0;
    EXPECT_GT(Drawn, Image.width() * Image.height() / 3);
}

QImage Rendered(const QIcon& Icon)
{
    // A small rendering at ratio 2, used only to compare pictures for equality.
    return Icon.pixmap(QSize(16, 16), 2.0).toImage();
}

} // namespace

TEST_F(MainWindowTest, ToolButtonsShowSharpPicturesBesideTheirCaptions)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("admin")));
    Main->show();
    QToolBar* Bar = Main->Menus().ToolBar();
    QList<QImage> Seen;
    int Shown = 0;
    for (QAction* Action : Bar->actions()) {
        // Separators and items hidden for this user are skipped, so only buttons on screen are
        // counted.
        if (Action->isSeparator() || !Action->isVisible())
            continue;
        ++Shown;
        ExpectSharpPicture(Action->icon(), 32, Action->text());
        // Every visible tool button is 38 pixels high.
        EXPECT_EQ(Bar->widgetForAction(Action)->height(), 38) << Action->text().toStdString();
        const QImage Picture = Rendered(Action->icon());
        // No two visible buttons may share a picture.
        EXPECT_FALSE(Seen.contains(Picture)) << Action->text().toStdString();
        Seen << Picture;
    }
    // The admin account sees eight tool buttons.
    EXPECT_EQ(Shown, 8);
}

TEST_F(MainWindowTest, ContactTreeGroupsAndContactsShowSharpPicturesByKindAndState)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    QTreeWidget* Tree = Main->ContactView()->TreeUserList();
    QList<QImage> GroupPictures;
    for (int I = 0; I < Tree->topLevelItemCount(); ++I) {
        QTreeWidgetItem* G = Tree->topLevelItem(I);
        ExpectSharpPicture(G->icon(0), 16, G->text(0));
        // Each group has a picture different from every group before it.
        EXPECT_FALSE(GroupPictures.contains(Rendered(G->icon(0)))) << G->text(0).toStdString();
        GroupPictures << Rendered(G->icon(0));
    }
    ASSERT_GE(GroupPictures.size(), 3);

    // The entry is looked up again on each call because it moves in the tree when its state
    // changes.
    const auto Kehu02 = [this]() -> QTreeWidgetItem* {
        QTreeWidgetItem* Customers = Group(QStringLiteral("我的客户"));
        for (int I = 0; Customers && I < Customers->childCount(); ++I)
            if (Customers->child(I)->text(0).endsWith(QStringLiteral("[kehu02]")))
                return Customers->child(I);
        return nullptr;
    };
    ASSERT_NE(Kehu02(), nullptr);
    for (int I = 0; I < Tree->topLevelItemCount(); ++I)
        for (int C = 0; C < Tree->topLevelItem(I)->childCount(); ++C) {
            QTreeWidgetItem* Entry = Tree->topLevelItem(I)->child(C);
            ExpectSharpPicture(Entry->icon(0), 16, Entry->text(0));
        }
    const QImage Offline = Rendered(Kehu02()->icon(0));

    auto Customer = OtherClient(QStringLiteral("kehu02"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Notices.isEmpty(); }, 20000));
    ASSERT_NE(Kehu02(), nullptr);
    // The picture after coming on line differs from the one rendered while off line.
    EXPECT_NE(Rendered(Kehu02()->icon(0)), Offline) << "a contact coming online is drawn anew";
}

TEST_F(MainWindowTest, DepartmentNoticesSitInTheirOwnOpenGroupOfTheNoticeArea)
{
    ASSERT_TRUE(StartServer());
    CreateMain();
    Main->show();
    auto* Area = Main->findChild<QGroupBox*>(QStringLiteral("NoticeArea"));
    ASSERT_NE(Area, nullptr);
    EXPECT_EQ(Area->title(), QStringLiteral("通知区"));
    auto* Groups = Area->findChild<QToolBox*>();
    ASSERT_NE(Groups, nullptr);
    // The notice area holds one group, the department notice pane, which is open and visible.
    ASSERT_EQ(Groups->count(), 1);
    EXPECT_EQ(Groups->itemText(0), QStringLiteral("重要公告"));
    auto* Pane = Main->findChild<RichHtmlView*>(QStringLiteral("WebDeptNotice"));
    EXPECT_EQ(Groups->widget(0), Pane);
    EXPECT_EQ(Groups->currentIndex(), 0);
    EXPECT_TRUE(Pane->isVisible());
}
