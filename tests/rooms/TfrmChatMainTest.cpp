// The hall's rules against a framing-only server: what is sent for each way into a room, and
// how the room events change the list and the windows.
#include "RoomHallFixture.h"
#include "core/TPathInfo.h"
#include "platform/htmlview/HtmlView.h"
#include "ui/rooms/TfrmChat.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

using namespace quillon::test;

TEST_F(HallTest, ListShowsEveryRoomWithItsIconAndCells)
{
    // Open logs in as c1, a customer per the menu check below, with three rooms in the list.
    Open(QStringLiteral("c1"), 1,
         {RoomJson(1, QStringLiteral("【期货】X内参"), true),
          RoomJson(2, QStringLiteral("股票课堂"), false),
          RoomJson(3, QStringLiteral("普通课堂"), false)});
    const QTreeWidgetItem* row = Hall->ListViewChatList()->topLevelItem(0);
    // Columns 5 and 6 hold the user count and visits, as the enter-event test shows; column 4 is
    // whether the creator is online.
    const QStringList cells = {row->text(0), row->text(1), row->text(2), row->text(3),
                               row->text(4), row->text(5), row->text(6)};
    EXPECT_EQ(cells, (QStringList{"1", QStringLiteral("是"), QStringLiteral("【期货】X内参"),
                                  QStringLiteral("王老师"), QStringLiteral("否"), "3", "10"}));
    // Column 0's UserRole holds the icon index; these three rooms get 0, 3 and 4.
    EXPECT_EQ(row->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(Hall->ListViewChatList()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 3);
    EXPECT_EQ(Hall->ListViewChatList()->topLevelItem(2)->data(0, Qt::UserRole).toInt(), 4);
    EXPECT_EQ(Hall->RoomIDToRoomName(2), QStringLiteral("股票课堂"));
    // An unknown room ID gives an empty name.
    EXPECT_TRUE(Hall->RoomIDToRoomName(9).isEmpty());
    // customers get no room administration
    EXPECT_FALSE(Hall->PpMenuRoomList()->actions()[1]->isVisible());

    Receive(10001, {{"ok", true}}); // a new connect reply rebuilds the list
    EXPECT_EQ(Hall->ListViewChatList()->topLevelItemCount(), 0);
}

TEST_F(HallTest, BlacklistedUserIsToldAndSendsNothing)
{
    // The black list "bad1|" matches the user "Bad1", so IDs compare without case; the hall stops
    // before sending and opens no tab.
    Open(QStringLiteral("Bad1"), 1, {RoomJson(1, QStringLiteral("【期货】课堂"), false, "bad1|")});
    Hall->EnterRoomRow(0);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Hall->PageControlChat()->count(), 1);
    ASSERT_EQ(Boxes.Entries().size(), 1);
    EXPECT_EQ(Boxes.Entries()[0].Text, QStringLiteral("您已经被加入该专家课堂的黑名单了！"));
    EXPECT_EQ(Boxes.Entries()[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Boxes.Entries()[0].Kind, TMessageKind::Error);
}

TEST_F(HallTest, PasswordRoomAsksAndSendsTheTypedPassword)
{
    Open(QStringLiteral("c1"), 1, {RoomJson(2, QStringLiteral("【股票】沙龙"), true)});

    // An empty answer to the prompt counts as cancelling: nothing is sent and no tab opens.
    Password = std::nullopt; // cancelled
    Hall->EnterRoomRow(0);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Hall->PageControlChat()->count(), 1);

    // The quote goes through unchanged in roompwd.
    Password = QStringLiteral("pw'1");
    Hall->EnterRoomRow(0);
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 2);
    // Two messages go out, the box query first and then the entry request carrying password, room
    // ID and the room's assistant list.
    EXPECT_EQ(sent[0].Protocol, 10038);
    EXPECT_EQ(sent[0].Data.value("operid").toString(), QStringLiteral("c1"));
    EXPECT_EQ(sent[1].Protocol, 10005);
    EXPECT_EQ(sent[1].Data.value("roompwd").toString(), QStringLiteral("pw'1"));
    EXPECT_EQ(sent[1].Data.value("roomid").toInt(), 2);
    EXPECT_EQ(sent[1].Data.value("assistantlist").toString(), QStringLiteral("|helper|"));

    ASSERT_EQ(Hall->PageControlChat()->count(), 2);
    // The tab takes the bracketed prefix of the room name: "【股票】沙龙" gives "【股票】", and a name
    // without brackets gives an empty title.
    EXPECT_EQ(Hall->PageControlChat()->tabText(1), QStringLiteral("【股票】"));
    EXPECT_EQ(Hall->PageControlChat()->currentIndex(), 1);
    TfrmChat* form = Hall->FindRoomForm(2);
    ASSERT_NE(form, nullptr);
    // The window stays disabled behind the connecting panel until the server's entry reply
    // arrives.
    EXPECT_FALSE(form->ControlsEnabled());
    EXPECT_TRUE(form->ConnectingPanel()->isVisible());
}

TEST_F(HallTest, TheTabToolTipShowsTheCreatorIdAsText)
{
    // The id comes from the server; a tool tip that looks like HTML would be rendered.
    const QString Creator = QStringLiteral("<b>t</b><img src=/dev/zero>");
    QJsonObject Room = RoomJson(1, QStringLiteral("【股票】"), false);
    Room.insert(QStringLiteral("createuser"), Creator);
    Open(QStringLiteral("c1"), 1, {Room});
    Hall->EnterRoomRow(0);
    ASSERT_EQ(Hall->PageControlChat()->count(), 2);
    const QString Tip = Hall->PageControlChat()->tabBar()->tabToolTip(1);
    QTextDocument Shown;
    // The tip is read the way Qt decides for it, so the shown plain text must equal the ID
    // exactly.
    if (Qt::mightBeRichText(Tip))
        Shown.setHtml(Tip);
    else
        Shown.setPlainText(Tip);
    EXPECT_EQ(Shown.toPlainText(), Creator);
}

TEST_F(HallTest, EnteringARoomWhoseWindowIsOpenOnlyShowsIt)
{
    // The user teacher is the room's creator, so although the room has a password only the entry
    // request goes out.
    Open(QStringLiteral("teacher"), 2, {RoomJson(1, QStringLiteral("没有括号"), true)});
    Hall->EnterRoomRow(0);
    const QList<TSent> first = Sent();
    ASSERT_EQ(first.size(), 1) << "the creator enters without the box query or a password";
    EXPECT_EQ(first[0].Protocol, 10005);
    EXPECT_EQ(Hall->PageControlChat()->tabText(1), QString());

    // Switching away and entering again only reselects the open tab.
    Hall->PageControlChat()->setCurrentIndex(0);
    Hall->EnterRoomRow(0);
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Hall->PageControlChat()->count(), 2);
    EXPECT_EQ(Hall->PageControlChat()->currentIndex(), 1);
}

TEST_F(HallTest, EnterEventsEnableTheWindowFillTheListAndCountUsers)
{
    Open(QStringLiteral("kf"), 3, {RoomJson(1, QStringLiteral("【期货】课堂"), false)});
    Hall->EnterRoomRow(0);
    TfrmChat* form = Hall->FindRoomForm(1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Sent().size(), 1);

    // Builds the server's entry event with user count 7 and visits 99; the notice defaults to
    // non-blank HTML.
    const auto entered = [&](const QString& ID, int Type, const QString& Nick,
                             const QString& Notice = QStringLiteral("<p>notice-text</p>")) {
        Receive(10005, {{"ok", true},
                        {"roomid", 1},
                        {"userid", ID},
                        {"username", Nick},
                        {"usertype", Type},
                        {"usercount", 7},
                        {"pvisits", 99},
                        {"notice", Notice}});
    };
    // The user's own entry enables the window, hides the panel, and writes the guide and a join
    // line to the public page.
    entered(QStringLiteral("KF"), 3, QStringLiteral("客服"));
    EXPECT_TRUE(form->ControlsEnabled());
    EXPECT_FALSE(form->ConnectingPanel()->isVisible());
    EXPECT_TRUE(form->WebPublic().DocumentHtml().contains(QStringLiteral("专家课堂使用指南")));
    EXPECT_TRUE(form->WebPublic().DocumentHtml().contains(QStringLiteral("客服进来了")));
    EXPECT_TRUE(form->WebNotice().DocumentHtml().contains(QStringLiteral("notice-text")));

    // IDs name the same user whatever their case: the creator is "teacher" in the room list.
    entered(QStringLiteral("Teacher"), 2, QStringLiteral("王老师"));
    // A notice of one space counts as blank.
    entered(QStringLiteral("c9"), 1, QStringLiteral("小张"), QStringLiteral(" "));
    EXPECT_FALSE(form->WebNotice().DocumentHtml().contains(QStringLiteral("notice-text")))
        << "an entry whose notice is blank takes the old notice down";
    const QTreeWidgetItem* row = Hall->ListViewChatList()->topLevelItem(0);
    EXPECT_EQ(row->text(4), QStringLiteral("是"));
    EXPECT_EQ(row->text(5), QStringLiteral("7"));
    EXPECT_EQ(row->text(6), QStringLiteral("99"));
    EXPECT_EQ(form->OnlineUserCount(), 2) << "staff see customers too";
    // The group title follows the online count.
    EXPECT_EQ(form->UserListGroup()->title(), QStringLiteral("在线用户(2)"));
    EXPECT_EQ(form->CreatorStateLabel()->text(), QStringLiteral("首席专家状态：在线   "));
    EXPECT_EQ(form->FindNickName(QStringLiteral("C9")), QStringLiteral("小张"));

    // The creator leaving: the ID in capitals still matches, the online cell goes back to no and
    // the user count follows the event.
    Receive(10012, {{"roomid", 1}, {"userid", "TEACHER"}, {"usertype", 2}, {"usercount", 6}});
    EXPECT_EQ(row->text(4), QStringLiteral("否"));
    EXPECT_EQ(row->text(5), QStringLiteral("6"));
    EXPECT_EQ(row->text(6), QStringLiteral("99")) << "leaving leaves the visits alone";
    EXPECT_EQ(form->OnlineUserCount(), 1);
    EXPECT_EQ(form->CreatorStateLabel()->text(), QStringLiteral("首席专家状态：离线   "));
    EXPECT_TRUE(Sounds.isEmpty()) << "join lines make no sound";
}

TEST_F(HallTest, TheListTabNeverShowsACloseButton)
{
    Open(QStringLiteral("c1"), 1, {RoomJson(1, QStringLiteral("【A】"), false)});
    QTabBar* bar = Hall->PageControlChat()->tabBar();
    // A visible button on either side of the tab counts as a close button.
    const auto closeShown = [bar](int Index) {
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = bar->tabButton(Index, side); button && button->isVisible())
                return true;
        return false;
    };
    EXPECT_FALSE(closeShown(0)) << "before any room is open";
    Hall->EnterRoomRow(0);
    EXPECT_TRUE(closeShown(1));
    Hall->PageControlChat()->setCurrentIndex(0);
    EXPECT_FALSE(closeShown(0));
    EXPECT_FALSE(closeShown(1)) << "only the current room tab can be closed";
}

TEST_F(HallTest, RefusedEntryClosesTheTabAndShowsTheReason)
{
    // Set before entering so the prompt returns it; the server then refuses the entry.
    Password = QStringLiteral("wrong");
    Open(QStringLiteral("c1"), 1, {RoomJson(2, QStringLiteral("【股票】沙龙"), true)});
    Hall->EnterRoomRow(0);
    ASSERT_NE(Hall->FindRoomForm(2), nullptr);
    // An entry reply with ok false removes the room's window and tab and shows the info text.
    Receive(10005, {{"ok", false}, {"roomid", 2}, {"info", QStringLiteral("密码错误")}});
    EXPECT_EQ(Hall->FindRoomForm(2), nullptr);
    EXPECT_EQ(Hall->PageControlChat()->count(), 1);
    ASSERT_FALSE(Boxes.Entries().isEmpty());
    EXPECT_EQ(Boxes.Entries().last().Text, QStringLiteral("密码错误"));
    EXPECT_EQ(Boxes.Entries().last().Caption, QStringLiteral("系统提示"));
}

TEST_F(HallTest, OtherUsersMessagesDrawAttentionToAnInactiveTab)
{
    Open(
        QStringLiteral("me"), 1,
        {RoomJson(1, QStringLiteral("【A】"), false), RoomJson(2, QStringLiteral("【B】"), false)});
    Hall->EnterRoomRow(0);
    Hall->EnterRoomRow(1); // room 2's tab is now the active one
    // Called only to drop the entry messages, so later checks see just what follows.
    Sent();
    const auto message = [&](const QString& From, bool History) {
        Receive(10006, {{"roomid", 1},
                        {"fromuser", From},
                        {"fromnickname", From},
                        {"fromusertype", 2},
                        {"content", "hello"},
                        {"Ishistory", History}});
    };
    // A user's own message, matched without case, draws no attention, flash or sound.
    message(QStringLiteral("ME"), false);
    EXPECT_FALSE(Hall->TabHasAttention(1));
    EXPECT_EQ(Host.Flashes, 0);
    EXPECT_TRUE(Sounds.isEmpty());

    // A replayed message still marks the inactive tab.
    message(QStringLiteral("teacher"), true);
    EXPECT_TRUE(Hall->TabHasAttention(1));
    EXPECT_TRUE(Sounds.isEmpty()) << "a replayed message plays no sound";
    message(QStringLiteral("teacher"), false);
    // A sound is played only when the sound file exists.
    EXPECT_EQ(Sounds.size(), QFile::exists(PathInfo().PubMessageSoundFile()) ? 1 : 0);
    EXPECT_GE(Host.Flashes, 1);

    Hall->PageControlChat()->setCurrentIndex(
        Hall->PageControlChat()->indexOf(Hall->FindRoomForm(1)));
    EXPECT_FALSE(Hall->TabHasAttention(1)) << "showing the tab restores its colour";
}

TEST_F(HallTest, ClosingATabLeavesTheRoomButADroppedLinkSendsNothing)
{
    Open(
        QStringLiteral("c1"), 1,
        {RoomJson(1, QStringLiteral("【A】"), false), RoomJson(2, QStringLiteral("【B】"), false)});
    Hall->EnterRoomRow(0);
    Hall->EnterRoomRow(1);
    Sent();
    // The list tab at index 0 ignores the request; index 2 is room 2.
    Hall->PageControlChat()->tabCloseRequested(0); // the list tab never closes
    Hall->PageControlChat()->tabCloseRequested(2);
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10012);
    EXPECT_EQ(sent[0].Data.value("roomid").toInt(), 2);
    // The leave message carries the room ID and the room's creator.
    EXPECT_EQ(sent[0].Data.value("createuser").toString(), QStringLiteral("teacher"));
    EXPECT_EQ(Hall->FindRoomForm(2), nullptr);
    EXPECT_EQ(Hall->PageControlChat()->count(), 2);

    // A dropped link closes the remaining room window without sending any leave message and
    // empties the room list.
    Hall->DoEventOnDisConnect();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Hall->PageControlChat()->count(), 1);
    EXPECT_EQ(Hall->ListViewChatList()->topLevelItemCount(), 0);
}
