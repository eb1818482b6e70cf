// Staff running a room against the loopback message server: instructions into the expert box,
// with two or three clients in the room.
#include "RoomMember.h"
#include "core/TPathInfo.h"
#include "history/TDataManage.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/HtmlView.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"
#include "ui/rooms/TfrmRoomEdit.h"
#include "ui/rooms/TfrmUserList.h"
#include "core/UserType.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace quillon::test;

namespace {

// Room 3 is the one the sample data pairs with a box for kehu02, so every box check runs in it.
constexpr int BoxRoom = 3;

// A room member whose hall is set up for unattended runs: sounds do nothing, password prompts are
// answered from Password, and room-creation results reach the hall as the main window would pass
// them.
struct StaffUser : RoomMember
{
    using RoomMember::RoomMember;

    bool Login(const QString& UserID)
    {
        // The callback gets the newly built hall; each hook captures this, so Password and Hall
        // are read when a hook fires, not when Login is called.
        return RoomMember::Login(UserID, [this](TfrmChatMain& NewHall) {
            NewHall.SetSoundPlayer([](const QString&) {});
            NewHall.SetPasswordPrompt([this](QWidget*) { return Password; });
            // The main window hands creation results to the hall.
            Client.SetOnCreateRoom([this](std::unique_ptr<TRoomItem> Room, const QString& Error) {
                Hall->CreateRoomResult(std::move(Room), Error);
            });
        });
    }

    // Read at each prompt, so a test may set it after logging in; left empty, the prompt gets no
    // value.
    std::optional<QString> Password;
};

using RoomStaffFlowTest = RoomServerTest;

// Polls the instruction pane's HTML until Text appears; gives false once WaitMs has passed without
// it.
bool Shows(TfrmChat* Room, const QString& Text)
{
    return QTest::qWaitFor([&] { return Room->WebZhilin().DocumentHtml().contains(Text); },
                           WaitMs);
}

} // namespace

TEST_F(RoomStaffFlowTest, BoxInstructionReachesSubscriberInFullAndOthersAsTeaser)
{
    StaffUser expert(Options), subscriber(Options), outsider(Options);
    ASSERT_TRUE(expert.Login(QStringLiteral("zhuanjia01")));
    // Module 80 is what links the trade model: the subscriber has it and its host later receives
    // the hidden string, while the outsider has no modules and receives nothing.
    subscriber.Host.Modules = QStringLiteral("0,8,80");
    ASSERT_TRUE(subscriber.Login(QStringLiteral("kehu02")));
    // Set after login but before entering; the prompt hook reads it only when the hall asks.
    subscriber.Password = QStringLiteral("vip888");
    ASSERT_TRUE(outsider.Login(QStringLiteral("kehu01")));

    TfrmChat* teacher = expert.Enter(BoxRoom);
    ASSERT_NE(teacher, nullptr);
    TfrmChat* member = subscriber.Enter(BoxRoom);
    ASSERT_NE(member, nullptr);
    TfrmChat* guest = outsider.Enter(BoxRoom);
    ASSERT_NE(guest, nullptr);
    // Box membership arrives after entry, so it is waited for rather than read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return member->InBox(); }, WaitMs))
        << "the sample data gives kehu02 the room's box";
    EXPECT_EQ(member->BoxEdate(), QStringLiteral("2027-12-31"));
    EXPECT_FALSE(guest->InBox());
    ASSERT_TRUE(member->TradeModelLinked());
    // Counts taken now so the later checks measure only what this one instruction adds.
    const int storedBefore = subscriber.Stored(HT_ZhiLin, BoxRoom);
    const int guestBefore = outsider.Stored(HT_ZhiLin, BoxRoom);

    const QString text = QStringLiteral("黄金,合约:2406,进场点:1950,止损点:1938,多头,开仓");
    const QString hidden =
        QStringLiteral("交易品种代码=au,交易品种=黄金,交易单位=1000,合约=2406,进场点=1950,"
                       "止损点=1938,开仓");
    teacher->MmoZhiLin()->setPlainText(text);
    // Written by hand, the hidden string is the formatting dialog's; set it as the dialog does.
    teacher->MmoZhiLin()->setReadOnly(true);
    // This exact string is what the subscriber's host must later receive, unchanged.
    teacher->SetHeyueText(hidden);
    teacher->SendInstruction();

    EXPECT_TRUE(Shows(teacher, text)) << "the creator sees every instruction in full";
    EXPECT_TRUE(Shows(member, text));
    EXPECT_TRUE(Shows(guest, QStringLiteral("来自百宝箱的一份礼物，欢迎订阅！")));
    // The teaser replaces the content, so the stop-loss figure never reaches the guest's page.
    EXPECT_FALSE(guest->WebZhilin().DocumentHtml().contains(QStringLiteral("1938")));

    // Exactly one command string is expected; a second would mean the instruction was handed on
    // twice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscriber.Host.CmdStrs.size() == 1; }, WaitMs));
    EXPECT_EQ(subscriber.Host.CmdStrs[0].first, hidden);
    // The second field names the source room by the room window's title.
    EXPECT_EQ(subscriber.Host.CmdStrs[0].second, member->windowTitle());
    EXPECT_TRUE(outsider.Host.CmdStrs.isEmpty()) << "the model is not linked without module 80";

    EXPECT_EQ(subscriber.Stored(HT_ZhiLin, BoxRoom), storedBefore + 1);
    // Each receiver stores one new record, the outsider included, though it saw only the teaser.
    EXPECT_EQ(outsider.Stored(HT_ZhiLin, BoxRoom), guestBefore + 1);

    // Entering again replays the instruction: shown, but neither stored nor handed on again.
    const int tabs = subscriber.Hall->PageControlChat()->count();
    // The room tab is the last one, since the subscriber has only the list tab and this room open;
    // closing it leaves the room, so the next Enter starts fresh.
    subscriber.Hall->PageControlChat()->tabCloseRequested(tabs - 1);
    TfrmChat* again = subscriber.Enter(BoxRoom);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Shows(again, text));
    EXPECT_EQ(subscriber.Stored(HT_ZhiLin, BoxRoom), storedBefore + 1);
    EXPECT_EQ(subscriber.Host.CmdStrs.size(), 1);

    const QString shots = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots");
    // mkpath creates the folder and its parents when missing; a failed save fails the check
    // without stopping the test.
    QDir().mkpath(shots);
    EXPECT_TRUE(expert.Hall->grab().save(shots + QStringLiteral("/room-instructions-expert.png")));
    EXPECT_TRUE(outsider.Hall->grab().save(shots + QStringLiteral("/room-instructions-guest.png")));
}

TEST_F(RoomStaffFlowTest, StaffPutACustomerOutAppointAnExpertAndClearTheBlackList)
{
    // zhuanjia02 logs in but never enters this room, so that hall follows it only through its room
    // list.
    constexpr int Room = 1;
    StaffUser staff(Options), customer(Options), watcher(Options);
    ASSERT_TRUE(staff.Login(QStringLiteral("kefu01")));
    ASSERT_TRUE(customer.Login(QStringLiteral("kehu02")));
    ASSERT_TRUE(watcher.Login(QStringLiteral("zhuanjia02")));
    TfrmChat* desk = staff.Enter(Room);
    ASSERT_NE(desk, nullptr);
    TfrmChat* seat = customer.Enter(Room);
    ASSERT_NE(seat, nullptr);
    // The test treats FindNickName answering with the ID itself as the user not being listed, so a
    // different answer means the customer has reached the staff's list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return desk->FindNickName(QStringLiteral("kehu02")) != "kehu02"; }, WaitMs));

    // A customer cannot moderate: the server ignores the request.
    customer.Client.KickUser(Room, QStringLiteral("kefu01"), QStringLiteral("D01"));

    // Selects the row ending in "[kehu02]"; if several matched, the last one would stay selected.
    for (int i = 0; i < desk->ListViewUser()->count(); ++i)
        if (desk->ListViewUser()->item(i)->text().endsWith(QStringLiteral("[kehu02]")))
            desk->ListViewUser()->setCurrentRow(i);
    // The menu must be prepared for the current row before any of its actions is used.
    ASSERT_TRUE(desk->PrepareUserMenu());
    const QString shots = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots");
    QDir().mkpath(shots);
    // Shown only for the screenshots; the short wait lets it paint, and it is hidden again before
    // an action is triggered.
    desk->PpUser()->popup(desk->ListViewUser()->mapToGlobal(QPoint(20, 20)));
    QTest::qWait(200);
    EXPECT_TRUE(desk->window()->grab().save(shots + QStringLiteral("/room-moderation-menu.png")));
    EXPECT_TRUE(desk->PpUser()->grab().save(shots + QStringLiteral("/room-moderation-menu-items.png")));
    desk->PpUser()->hide();
    // The second action puts the selected user out, as the checks below confirm; triggering it
    // needs no visible menu.
    desk->PpUser()->actions()[1]->trigger();

    ASSERT_TRUE(QTest::qWaitFor([&] { return customer.Hall->FindRoomForm(Room) == nullptr; },
                                WaitMs))
        << "the customer's tab closes";
    // Exactly one hint: the put-out notice, with the warning title.
    ASSERT_EQ(customer.Host.Hints.size(), 1);
    EXPECT_EQ(customer.Host.Hints[0].first, QStringLiteral("警告"));
    EXPECT_TRUE(customer.Host.Hints[0].second.contains(QStringLiteral("您被请出了专家课堂【")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desk->FindNickName(QStringLiteral("kehu02")) == "kehu02"; }, WaitMs))
        << "the customer leaves the staff's member list";
    // The watcher's hall has no room window, so the black list is read from its room record.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return InBarList(watcher.Hall->RoomRecord(watcher.RowOf(Room))->BackList,
                               QStringLiteral("kehu02")); },
        WaitMs))
        << "a hall without the room open follows the black list too";
    // These close out the customer's earlier kick request: no hint for the staff and no black-list
    // entry.
    EXPECT_TRUE(staff.Host.Hints.isEmpty());
    EXPECT_FALSE(InBarList(desk->BackList(), QStringLiteral("kefu01")));

    // Re-entry through the hall stops at the client's own black-list check, with a message box and
    // no window.
    customer.Hall->EnterRoomRow(customer.RowOf(Room));
    const QString barred = QStringLiteral("您已经被加入该专家课堂的黑名单了！");
    EXPECT_TRUE(Boxes.Contains(barred));
    EXPECT_EQ(customer.Hall->FindRoomForm(Room), nullptr);
    // Past the client's own check the server refuses as well.
    const qsizetype toldBefore = Boxes.Texts().count(barred);
    // Sent straight through the client, skipping the hall's black-list check.
    customer.Client.EnterRoom(QStringLiteral("D01"), Room, QStringLiteral("zhuanjia01"), {},
                              QStringLiteral("0101"), {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Boxes.Texts().count(barred) > toldBefore; }, WaitMs));

    // Appointing an expert who is not in the room reaches his hall as a reminder.
    desk->SetUserInfoList(QStringLiteral(
        R"({"userlist":[{"userid":"zhuanjia02","usertype":2,"sex":0,"username":"李德明"}]})"));
    // The injected user list has one entry, so row 0 is the expert to appoint even though that
    // expert is not in the room.
    desk->ListViewUser()->setCurrentRow(0);
    ASSERT_TRUE(desk->PrepareUserMenu());
    // The first action appoints the selected user as assistant.
    desk->PpUser()->actions()[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.Host.Hints.size() == 1; }, WaitMs));
    EXPECT_EQ(watcher.Host.Hints[0].first, QStringLiteral("温馨提醒"));
    EXPECT_TRUE(watcher.Host.Hints[0].second.contains(
        QStringLiteral("您已经成为专家课堂【【期货】王金山黄金课堂】的助理了！")));
    // The staff's own assistant list takes the new ID once the server confirms.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return InBarList(desk->AssistantList(), QStringLiteral("zhuanjia02")); }, WaitMs));

    // The black list edited down to nothing lets everyone in again.
    QTimer::singleShot(0, [&] {
        // Runs from the zero timer queued before EditUserList, so it finds the visible
        // TfrmUserList once that call has shown it, unchecks every entry and accepts.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmUserList*>(w); d && d->isVisible()) {
                for (int i = 0; i < d->EntryCount(); ++i)
                    d->CheckList()->item(i)->setCheckState(Qt::Unchecked);
                d->accept();
            }
    });
    // Opens the black-list editor that the queued timer fills in and accepts.
    desk->EditUserList(true);
    // "|" is how a hall's room record holds an empty black list; all three halls must reach it,
    // the staff's own included.
    for (StaffUser* user : {&staff, &customer, &watcher})
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return user->Hall->RoomRecord(user->RowOf(Room))->BackList == "|"; }, WaitMs));
    EXPECT_EQ(desk->BackList(), QStringLiteral("|"));
    // With the list empty the customer who was put out may enter again.
    EXPECT_NE(customer.Enter(Room), nullptr);
}

TEST_F(RoomStaffFlowTest, RoomsCreatedRenamedAndDeletedFollowInEveryHall)
{
    StaffUser staff(Options), expert(Options), customer(Options);
    ASSERT_TRUE(staff.Login(QStringLiteral("kefu01")));
    ASSERT_TRUE(expert.Login(QStringLiteral("zhuanjia02")));
    ASSERT_TRUE(customer.Login(QStringLiteral("kehu02")));
    // Baseline row count; later checks expect exactly one more, so neither refused request may add
    // a row.
    const int rooms = staff.Hall->ListViewChatList()->topLevelItemCount();

    // Customer service may not open a room in another department, whatever its client sends.
    staff.Client.CreateRoom(QStringLiteral("别处"), {}, QStringLiteral("x"), {},
                            QStringLiteral("zhuanjia02"), QStringLiteral("D02"));
    // The refusal comes back as a message box rather than a new room.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Boxes.Contains(QStringLiteral("只能在本部门创建专家课堂！")); }, WaitMs));
    // Nor may a customer open one at all.
    customer.Client.CreateRoom(QStringLiteral("我的"), {}, QStringLiteral("x"), {},
                               QStringLiteral("zhuanjia02"), QStringLiteral("D01"));

    // Queued before CreateRoom so it fills and confirms the room edit dialog once that call has
    // shown it; the creator field takes a user ID.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmRoomEdit*>(w); d && d->isVisible()) {
                d->EdtName()->setText(QStringLiteral("【期货】李德明夜盘"));
                d->EdtCreateUserName()->setText(QStringLiteral("zhuanjia02"));
                d->Confirm();
            }
    });
    staff.Hall->CreateRoom();
    // One more row in every hall also shows that neither refused request created a room.
    for (StaffUser* user : {&staff, &expert, &customer})
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return user->Hall->ListViewChatList()->topLevelItemCount() == rooms + 1; },
            WaitMs));
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("创建专家课堂[【期货】李德明夜盘]成功！")));
    // The new room takes the last row, index rooms, and has the same ID in every hall.
    const int created = staff.Hall->RoomRecord(rooms)->RoomID;
    EXPECT_EQ(customer.Hall->RoomRecord(rooms)->RoomID, created);

    // Both open the room so the rename can be seen on their tabs.
    TfrmChat* own = expert.Enter(created);
    ASSERT_NE(own, nullptr);
    TfrmChat* guest = customer.Enter(created);
    ASSERT_NE(guest, nullptr);

    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmRoomEdit*>(w); d && d->isVisible()) {
                d->EdtName()->setText(QStringLiteral("【期货】李德明夜盘精讲"));
                d->Confirm();
            }
    });
    // The same timer pattern renames through the row edit; only the name changes this time.
    staff.Hall->EditRoomRow(staff.RowOf(created));
    for (StaffUser* user : {&expert, &customer}) {
        // The room's tab is the last one in each of these halls; its index is taken before
        // waiting.
        const int tab = user->Hall->PageControlChat()->count() - 1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return user->Hall->PageControlChat()->tabText(tab) ==
                       QStringLiteral("【期货】李德明夜盘精讲");
            },
            WaitMs));
    }
    // In the staff's own list, column 2 carries the room name.
    EXPECT_EQ(staff.Hall->ListViewChatList()->topLevelItem(staff.RowOf(created))->text(2),
              QStringLiteral("【期货】李德明夜盘精讲"));

    // Answers the delete confirmation with yes.
    Boxes.Answers = {true};
    staff.Hall->DeleteRoomRow(staff.RowOf(created));
    for (StaffUser* user : {&staff, &expert, &customer})
        EXPECT_TRUE(QTest::qWaitFor([&] { return user->RowOf(created) < 0; }, WaitMs));
    // The expert had the room open, and that window closes with the deletion.
    EXPECT_TRUE(QTest::qWaitFor([&] { return expert.Hall->FindRoomForm(created) == nullptr; },
                                WaitMs));
    EXPECT_EQ(customer.Hall->FindRoomForm(created), nullptr);
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("删除房间成功！")));
    // The list is back to its starting size.
    EXPECT_EQ(customer.Hall->ListViewChatList()->topLevelItemCount(), rooms);
}
