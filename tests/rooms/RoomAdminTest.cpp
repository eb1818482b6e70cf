// Creating, editing and deleting rooms from the hall: the dialog's checks, what goes on the
// wire, and how every hall follows the server's answers.
#include "RoomHallFixture.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmRoomEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

using namespace quillon::test;

namespace {

// Runs each step on the room dialog, one per showing.
void OnRoomDialog(std::function<void(TfrmRoomEdit&)> Act)
{
    // Queued with a zero delay, so it runs only once the event loop turns inside the dialog's
    // modal run, after the call under test has shown the dialog.
    QTimer::singleShot(0, [Act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TfrmRoomEdit*>(w); dialog && dialog->isVisible()) {
                Act(*dialog);
                // Rejected if the steps left it open, so the modal call returns and the test goes
                // on.
                if (dialog->isVisible())
                    dialog->reject();
            }
    });
}

// The notice that creation must send, matched character for character.
const QString DefaultNotice = QStringLiteral(
    "<DIV style=\"\"line-height:100%;padding-left:10px; padding-bottom:0px;padding-top:6px;;"
    "font-family:宋体;color:#FF0000;font-size:12pt;text-decoration:\"\">欢迎光临本互动区！ </DIV>");

} // namespace

TEST_F(HallTest, CreatingChecksTheFieldsAndShowsTheDialogAgainWhenRefused)
{
    Open(QStringLiteral("kf"), 3, {RoomJson(1, QStringLiteral("【期货】课堂"), false)});
    Client->MeInfo().Deptid = QStringLiteral("D01");
    // The main window hands creation results to the hall.
    Client->SetOnCreateRoom([this](std::unique_ptr<TRoomItem> Room, const QString& Error) {
        Hall->CreateRoomResult(std::move(Room), Error);
    });
    bool stayedOpen = false;
    OnRoomDialog([&](TfrmRoomEdit& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("创建互动区"));
        EXPECT_EQ(d.RoomName(), QStringLiteral("kf昵称的互动区"));
        EXPECT_TRUE(d.EdtDeptId()->isReadOnly());
        EXPECT_EQ(d.DeptID(), QStringLiteral("D01"));
        // A description of only spaces counts as blank and keeps the dialog open.
        d.MmoMark()->setPlainText(QStringLiteral("  "));
        d.EdtCreateUserName()->setText(QStringLiteral("teacher"));
        d.Confirm();
        stayedOpen = d.isVisible();
        // Surrounding spaces are trimmed, so "欢迎" is what goes out.
        d.MmoMark()->setPlainText(QStringLiteral(" 欢迎 "));
        d.Confirm();
    });
    Hall->CreateRoom();
    EXPECT_TRUE(stayedOpen) << "a blank description keeps the dialog";
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("互动区描述不能为空！")));
    QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10002);
    EXPECT_EQ(sent[0].Data.value("roomname").toString(), QStringLiteral("kf昵称的互动区"));
    EXPECT_EQ(sent[0].Data.value("roommark").toString(), QStringLiteral("欢迎"));
    EXPECT_EQ(sent[0].Data.value("userid").toString(), QStringLiteral("teacher"));
    EXPECT_EQ(sent[0].Data.value("deptid").toString(), QStringLiteral("D01"));
    EXPECT_EQ(sent[0].Data.value("roomnotice").toString(), DefaultNotice);
    // The request stays pending until the server answers.
    ASSERT_NE(Hall->PendingCreate(), nullptr);

    // Refused: the dialog comes back with what was typed, then the reason.
    QString shownAgain;
    OnRoomDialog([&](TfrmRoomEdit& d) { shownAgain = d.Mark(); });
    Receive(10002, {{"ok", false}, {"errorinfo", QStringLiteral("专家用户名不存在！")}});
    EXPECT_EQ(shownAgain, QStringLiteral("欢迎"));
    ASSERT_FALSE(Boxes.Entries().isEmpty());
    EXPECT_EQ(Boxes.Entries().last().Text, QStringLiteral("专家用户名不存在！"));
    EXPECT_EQ(Boxes.Entries().last().Caption, QStringLiteral("错误"));
    EXPECT_EQ(Hall->PendingCreate(), nullptr) << "cancelled the second time";

    // A success answer adds room 9 as the second row, after room 1.
    Receive(10002, {{"ok", true}, {"roomid", 9}, {"roomname", "新课堂"}, {"userid", "teacher"},
                    {"roomdeptid", "D01"}, {"workuser", "kf"}});
    ASSERT_EQ(RowOf(9), 1);
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("创建专家课堂[新课堂]成功！")));
}

TEST_F(HallTest, AdministratorTypesTheDepartmentAndNeedsEveryField)
{
    Open(QStringLiteral("admin"), 99, {});
    // Each Confirm shows only the first failing check, in the order name, expert user name,
    // department ID. Here the department stays empty for this user.
    OnRoomDialog([&](TfrmRoomEdit& d) {
        EXPECT_FALSE(d.EdtDeptId()->isReadOnly());
        d.EdtName()->clear();
        d.Confirm();
        d.EdtName()->setText(QStringLiteral("课堂"));
        d.Confirm();
        d.EdtCreateUserName()->setText(QStringLiteral("teacher"));
        d.Confirm();
    });
    Hall->CreateRoom();
    EXPECT_EQ(Boxes.Texts(), (QStringList{QStringLiteral("互动区名称不能为空！"),
                                          QStringLiteral("互动区专家用户名不能为空！"),
                                          QStringLiteral("互动区部门ID不能为空！")}));
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(HallTest, EditingRenamesTheRowAndTheOpenTab)
{
    Open(QStringLiteral("kf"), 3, {RoomJson(1, QStringLiteral("【期货】课堂"), false)});
    Hall->EnterRoomRow(0);
    // The answer to the enter request opens the room's tab. Sent() then clears what that step put
    // on the wire.
    Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", "kf"}, {"usertype", 3}});
    Sent();
    OnRoomDialog([&](TfrmRoomEdit& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("编辑互动区"));
        EXPECT_TRUE(d.EdtDeptId()->isReadOnly());
        EXPECT_EQ(d.ExpertUserID(), QStringLiteral("teacher"));
        // The name is trimmed before it is sent.
        d.EdtName()->setText(QStringLiteral(" 【股票】新名字 "));
        // Editing keeps the room's expert user: the sent createuser stays "teacher".
        d.EdtCreateUserName()->setText(QStringLiteral("ignored"));
        d.MmoMark()->setPlainText(QStringLiteral("描述"));
        d.Confirm();
    });
    Hall->EditRoomRow(0);
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10013);
    EXPECT_EQ(sent[0].Data.value("roomid").toInt(), 1);
    EXPECT_EQ(sent[0].Data.value("roomname").toString(), QStringLiteral("【股票】新名字"));
    EXPECT_EQ(sent[0].Data.value("createuser").toString(), QStringLiteral("teacher"));
    EXPECT_EQ(sent[0].Data.value("deptid").toString(), QStringLiteral("D01"));

    Receive(10013, {{"ok", true}, {"roomid", 1}, {"roomname", "【股票】新名字"}, {"needpwd", true},
                    {"roompwd", "p"}, {"roommark", "新描述"}});
    // Column 2 holds the name and column 1 the password flag. Tab 1 is the room's open tab.
    EXPECT_EQ(Hall->ListViewChatList()->topLevelItem(0)->text(2), QStringLiteral("【股票】新名字"));
    EXPECT_EQ(Hall->ListViewChatList()->topLevelItem(0)->text(1), QStringLiteral("是"));
    EXPECT_EQ(Hall->RoomRecord(0)->Mark, QStringLiteral("新描述"));
    EXPECT_EQ(Hall->PageControlChat()->tabText(1), QStringLiteral("【股票】新名字"));

    Receive(10013, {{"ok", false}, {"errorinfo", "不行"}});
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("不行")));
}

TEST_F(HallTest, DeletionRemovesTheRowAndClosesTheOpenTab)
{
    Open(QStringLiteral("kf"), 3,
         {RoomJson(1, QStringLiteral("【期货】课堂"), false), RoomJson(2, QStringLiteral("二"), false)});
    Hall->EnterRoomRow(0);
    Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", "kf"}, {"usertype", 3}});
    Sent();
    // The first delete confirmation is answered no, the second yes.
    Boxes.Answers = {false, true};
    Hall->DeleteRoomRow(0);
    EXPECT_TRUE(Sent().isEmpty()) << "not confirmed";
    Hall->DeleteRoomRow(0);
    QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10003);
    EXPECT_EQ(sent[0].Data.value("createuser").toString(), QStringLiteral("teacher"));
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("确定要删除专家课堂[【期货】课堂]吗？")));

    // Even when another user deletes the room, the row and the open form go away and a leave
    // (10012) is sent. No success box is shown for another user's deletion.
    Receive(10003, {{"ok", true}, {"roomid", 1}, {"userid", "other"}});
    EXPECT_EQ(RowOf(1), -1);
    EXPECT_EQ(Hall->FindRoomForm(1), nullptr);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10012);
    EXPECT_FALSE(Boxes.Contains(QStringLiteral("删除房间成功！")));

    // "KF" still counts as this user, so the user ID is compared without regard to case.
    Receive(10003, {{"ok", true}, {"roomid", 2}, {"userid", "KF"}});
    EXPECT_EQ(Hall->ListViewChatList()->topLevelItemCount(), 0);
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("删除房间成功！")));
    EXPECT_TRUE(Sent().isEmpty()) << "no leave for a room that was not open";
    Receive(10003, {{"ok", false}, {"roomid", 5}, {"userid", "kf"}});
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("删除房间失败了！")));
}
