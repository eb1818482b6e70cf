// Moderating a room from its user list: which menu items each role gets, what they send, the
// list dialog, and what the kick and appointment events do on every member's side.
#include "RoomHallFixture.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmUserList.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

using namespace quillon::test;

namespace {

// Visibility of the user menu's first four actions, in their menu order; the defaulted comparison
// lets one EXPECT_EQ check all four flags of a case at once.
struct MenuShown
{
    bool SetAssistant, Kick, ViewBackList, ViewAssistant;
    bool operator==(const MenuShown&) const = default;
};

// Reads the actions by position, so it needs at least four actions in the menu, in the order set
// assistant, kick, view blacklist, view assistants; reordering the menu breaks every case below.
MenuShown Shown(TfrmChat& Form)
{
    const QList<QAction*> items = Form.PpUser()->actions();
    return {items[0]->isVisible(), items[1]->isVisible(), items[2]->isVisible(),
            items[3]->isVisible()};
}

// Clears the selection and current row first, so an ID that matches no row, such as the empty one,
// leaves nothing chosen. A row matches when its text ends in "[ID]": "c2" picks "...[c2]" but not
// "...[xc2]". If several rows match, the last one wins.
void Select(TfrmChat& Form, const QString& UserID)
{
    QListWidget* list = Form.ListViewUser();
    list->clearSelection();
    list->setCurrentRow(-1);
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().endsWith(QLatin1Char('[') + UserID + QLatin1Char(']')))
            list->setCurrentRow(i);
}

// Runs Act on the list dialog the window opens.
void WithListDialog(TfrmChat& Form, bool BackList, const std::function<void(TfrmUserList&)>& Act)
{
    // Queued before EditUserList is called, so it runs when the event loop next turns, which the
    // test relies on happening while the dialog is visible. It finds the dialog among the visible
    // top-level widgets, and Act is expected to close it with accept or reject. The callback
    // captures Act by reference, which stays valid only while this function is running.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TfrmUserList*>(w); dialog && dialog->isVisible())
                Act(*dialog);
    });
    Form.EditUserList(BackList);
}

// Builds on the hall fixture's faked server. Each test enters the same room 1 under a different
// viewer.
class RoomModerationTest : public HallTest
{
protected:
    // Opens the hall with one room, entered with the given blacklist, and fakes the server's reply
    // that the viewer has entered. It then drops every message sent so far and loads the fixture's
    // member list into the window. It returns null if no window opened.
    TfrmChat* EnterAs(const QString& UserID, int UserType, const QString& BackList = {})
    {
        Open(UserID, UserType, {RoomJson(1, QStringLiteral("【期货】课堂"), false, BackList)});
        Hall->EnterRoomRow(0);
        Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", UserID}, {"usertype", UserType}});
        // Drains the entry traffic so later Sent() calls hold only what the test itself triggers.
        Sent();
        TfrmChat* form = Hall->FindRoomForm(1);
        if (form)
            form->SetUserInfoList(RoomMembersJson);
        return form;
    }
};

} // namespace

// Each case enters afresh, chooses a row and compares the four visibility flags. In every staff
// case the blacklist view stays visible.
TEST_F(RoomModerationTest, MenuItemsFollowTheViewerAndTheChosenUser)
{
    struct Case
    {
        const char* Viewer;
        int ViewerType;
        const char* Chosen; // empty: no row chosen
        MenuShown Expected;
    };
    // For example, the teacher (type 2) choosing adv2 gets all four items. Choosing kf, or the
    // teacher himself, hides both set assistant and kick.
    const Case cases[] = {
        {"teacher", 2, "", {false, false, true, false}},
        {"teacher", 2, "c2", {false, true, true, true}},
        {"teacher", 2, "adv2", {true, true, true, true}},
        {"teacher", 2, "helper", {false, true, true, true}},
        {"teacher", 2, "teacher", {false, false, true, true}},
        {"teacher", 2, "kf", {false, false, true, true}},
        {"kf", 3, "", {false, false, true, true}},
        {"kf", 3, "kf", {false, false, true, true}},
        {"kf", 3, "teacher", {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Viewer) + " choosing " + c.Chosen);
        TfrmChat* form = EnterAs(QString::fromUtf8(c.Viewer), c.ViewerType);
        ASSERT_NE(form, nullptr);
        Select(*form, QString::fromUtf8(c.Chosen));
        ASSERT_TRUE(form->PrepareUserMenu());
        EXPECT_EQ(Shown(*form), c.Expected);
        // Destroying the hall also destroys its room window, so the next EnterAs starts from
        // nothing.
        Hall.reset();
    }
    TfrmChat* customer = EnterAs(QStringLiteral("c1"), 1);
    ASSERT_NE(customer, nullptr);
    // A customer (type 1) gets false back, which the test reads as no menu at all.
    EXPECT_FALSE(customer->PrepareUserMenu()) << "customers get no user menu";
}

TEST_F(RoomModerationTest, KickAndAppointNameTheChosenUser)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    Select(*form, QStringLiteral("c2"));
    ASSERT_TRUE(form->PrepareUserMenu());
    // Index 1 is kick and index 0 is set assistant, as in MenuShown. The two triggers send 10014
    // and then 10010, each naming the chosen ID followed by "|".
    form->PpUser()->actions()[1]->trigger();
    Select(*form, QStringLiteral("adv2"));
    ASSERT_TRUE(form->PrepareUserMenu());
    form->PpUser()->actions()[0]->trigger();
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].Protocol, 10014);
    EXPECT_EQ(sent[0].Data.value("userid").toString(), QStringLiteral("c2|"));
    EXPECT_EQ(sent[0].Data.value("deptid").toString(), QStringLiteral("D01"));
    EXPECT_EQ(sent[1].Protocol, 10010);
    EXPECT_EQ(sent[1].Data.value("userid").toString(), QStringLiteral("adv2|"));
}

TEST_F(RoomModerationTest, ListDialogSendsTheTickedEntriesAndAnEmptyOneNothing)
{
    // The blacklist "|u1||u2|" holds two entries, which the dialog count confirms.
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3, QStringLiteral("|u1||u2|"));
    ASSERT_NE(form, nullptr);
    WithListDialog(*form, true, [](TfrmUserList& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("黑名单列表"));
        ASSERT_EQ(d.EntryCount(), 2);
        // Unticking u1 before accepting sends "|u2|". Unticking everything in the second dialog
        // sends "|" rather than nothing.
        d.CheckList()->item(0)->setCheckState(Qt::Unchecked);
        const QString shots = QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots");
        QDir().mkpath(shots);
        d.grab().save(shots + QStringLiteral("/room-blacklist-dialog.png"));
        d.accept();
    });
    WithListDialog(*form, true, [](TfrmUserList& d) {
        for (int i = 0; i < d.EntryCount(); ++i)
            d.CheckList()->item(i)->setCheckState(Qt::Unchecked);
        d.accept();
    });
    // Rejecting sends nothing, so only the two accepts reach Sent().
    WithListDialog(*form, true, [](TfrmUserList& d) { d.reject(); });
    QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].Protocol, 10015);
    EXPECT_EQ(sent[0].Data.value("backlist").toString(), QStringLiteral("|u2|"));
    EXPECT_EQ(sent[1].Data.value("backlist").toString(), QStringLiteral("|"));

    // With an empty assistant list, the dialog opens without entries and accepting it sends
    // nothing.
    form->SetAssistantList(QString());
    WithListDialog(*form, false, [](TfrmUserList& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("助理列表"));
        d.accept();
    });
    EXPECT_TRUE(Sent().isEmpty()) << "an empty dialog sends nothing";
}

TEST_F(RoomModerationTest, KickedUserIsWarnedAndLeavesOthersOnlyListIt)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1);
    ASSERT_NE(form, nullptr);
    // A kick naming someone else only extends the blacklist, both in the window and in the hall's
    // room record, with no warning.
    Receive(10014, {{"userid", "c2|"}, {"deptid", "D01"}, {"roomid", 1}});
    EXPECT_EQ(form->BackList(), QStringLiteral("c2|"));
    EXPECT_EQ(Hall->RoomRecord(0)->BackList, QStringLiteral("c2|"));
    EXPECT_TRUE(Host.Hints.isEmpty());

    // "C1|" differs in case from the viewer "c1" yet still applies to him. He is warned, his
    // window closes, and one 10012 message naming the creator "teacher" is sent.
    Receive(10014, {{"userid", "C1|"}, {"deptid", "D01"}, {"roomid", 1}});
    ASSERT_EQ(Host.Hints.size(), 1);
    EXPECT_EQ(Host.Hints[0].first, QStringLiteral("警告"));
    EXPECT_TRUE(Host.Hints[0].second.contains(QStringLiteral("您被请出了专家课堂【【期货】课堂】！")));
    EXPECT_EQ(Hall->FindRoomForm(1), nullptr);
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10012);
    EXPECT_EQ(sent[0].Data.value("createuser").toString(), QStringLiteral("teacher"));

    // Trying to re-enter shows the blacklist message box and sends nothing.
    Hall->EnterRoomRow(0);
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("您已经被加入该专家课堂的黑名单了！")));
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(RoomModerationTest, AppointeeIsRemindedAndKeepsOldRightsUntilReentry)
{
    TfrmChat* form = EnterAs(QStringLiteral("adv2"), 4);
    ASSERT_NE(form, nullptr);
    // Another member's appointment is appended to the open window's assistant list.
    Receive(10010, {{"userid", "adv3|"}, {"deptid", "D01"}, {"roomid", 1}});
    EXPECT_EQ(form->AssistantList(), QStringLiteral("|helper|adv3|"));
    // The viewer's own appointment reminds him. The window's list stays as it was, so his rights
    // are unchanged until he re-enters, while the hall record already gains adv2.
    Receive(10010, {{"userid", "adv2|"}, {"deptid", "D01"}, {"roomid", 1}});
    ASSERT_EQ(Host.Hints.size(), 1);
    EXPECT_EQ(Host.Hints[0].first, QStringLiteral("温馨提醒"));
    EXPECT_TRUE(Host.Hints[0].second.contains(QStringLiteral(
        "您已经成为专家课堂【【期货】课堂】的助理了！重新进入该房间即可使用助理权限！")));
    EXPECT_EQ(form->AssistantList(), QStringLiteral("|helper|adv3|"));
    EXPECT_EQ(Hall->RoomRecord(0)->AssistantList, QStringLiteral("|helper|adv3|adv2|"));

    // 10016 replaces the whole list, in both the window and the hall record.
    Receive(10016, {{"assistant", "|x|"}, {"deptid", "D01"}, {"roomid", 1}});
    EXPECT_EQ(form->AssistantList(), QStringLiteral("|x|"));
    EXPECT_EQ(Hall->RoomRecord(0)->AssistantList, QStringLiteral("|x|"));
}
