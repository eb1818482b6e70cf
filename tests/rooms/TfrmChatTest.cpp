// The room window on its own: what each role sees, what sending puts on the wire, the send
// keys and the settings a room keeps.
#include "ui/rooms/TfrmChat.h"
#include "RoomHallFixture.h"
#include "core/DateTimeValue.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "platform/htmlview/HtmlView.h"
#include "support/CaptureDriver.h"
#include "support/FakeScreenGrabber.h"
#include "ui/common/TCardView.h"
#include "ui/common/TScreenCapture.h"
#include "ui/common/TfrmFace.h"

#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace quillon::test;

namespace {

QStringList Entries(const QComboBox* Box)
{
    QStringList items;
    for (int i = 0; i < Box->count(); ++i)
        items.append(Box->itemText(i));
    return items;
}

class RoomWindowTest : public HallTest
{
protected:
    TfrmChat* EnterAs(const QString& UserID, int UserType)
    {
        Open(UserID, UserType, {RoomJson(1, QStringLiteral("【期货】课堂"), false)});
        Hall->EnterRoomRow(0);
        Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", UserID}, {"usertype", UserType}});
        Sent();
        return Hall->FindRoomForm(1);
    }
};

} // namespace

// A customer gets the customer layout: no member list, no item combo, and an expert box that lists
// only staff. The private-talk button opens a talk only when a real member is chosen.
TEST_F(RoomWindowTest, CustomersFollowTheRoomAndSeeOnlyStaffInTheExpertBox)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1);
    ASSERT_NE(form, nullptr);
    // The fixture's member list holds five users, but a customer's expert box shows only the staff
    // among them, each behind a role prefix and after the placeholder entry.
    form->SetUserInfoList(RoomMembersJson);
    EXPECT_FALSE(form->IsStaffLayout());
    EXPECT_FALSE(form->UserListGroup()->isVisible());
    EXPECT_FALSE(form->CmbItem()->isVisible());
    EXPECT_EQ(Entries(form->CbbUserList()),
              (QStringList{QStringLiteral("在线专家"), QStringLiteral("[专家]王老师"),
                           QStringLiteral("[管理员]客服"), QStringLiteral("[助理]助理甲")}));
    // The creator's online state is read from the member list just loaded.
    EXPECT_EQ(form->CreatorStateLabel()->text(), QStringLiteral("首席专家状态：在线   "));

    QPushButton* privateTalk = nullptr;
    // The button has no accessor, so the test finds it by its caption.
    for (QPushButton* button : form->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("专家私聊"))
            privateTalk = button;
    ASSERT_NE(privateTalk, nullptr);
    EXPECT_TRUE(privateTalk->isVisible());
    // Index 0 is the placeholder entry. Clicking with it chosen shows the choose-an-expert prompt
    // and opens no talk window. Index 1 is the first staff member and opens a talk window keyed by
    // that member's ID.
    form->CbbUserList()->setCurrentIndex(0);
    privateTalk->click();
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("请选择在线专家进行私密交流！")));
    EXPECT_TRUE(Host.TalkForms.isEmpty());
    form->CbbUserList()->setCurrentIndex(1);
    privateTalk->click();
    EXPECT_EQ(Host.TalkForms, QStringList{QStringLiteral("teacher")});
}

// Staff get the full member list with a count in the group title. Removals match IDs with case
// ignored, and an empty list resets the window to its placeholder.
TEST_F(RoomWindowTest, StaffSeeEveryMemberAndLeaversGoAgain)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsStaffLayout());
    form->SetUserInfoList(RoomMembersJson);
    // All five fixture members are listed for staff, and the group title repeats the count.
    EXPECT_EQ(form->OnlineUserCount(), 5);
    EXPECT_EQ(form->UserListGroup()->title(), QStringLiteral("在线用户(5)"));
    EXPECT_EQ(form->ListViewUser()->item(1)->text(), QStringLiteral("客户乙[c2]"));

    // For staff the combo lists every member after the placeholder, so combo index 2 is list row
    // 1.
    form->CbbUserList()->setCurrentIndex(2);
    EXPECT_EQ(form->ListViewUser()->currentRow(), 1) << "choosing a user selects the row";
    // "C2" removes the row listed as c2, and the count drops from 5 to 4. Because the chosen user
    // left, the combo falls back to the placeholder at index 0.
    form->DeleteUserItem(QStringLiteral("C2"));
    EXPECT_EQ(form->OnlineUserCount(), 4);
    EXPECT_EQ(form->CbbUserList()->currentIndex(), 0);
    // Removing the creator's ID flips the state label to offline.
    form->DeleteUserItem(QStringLiteral("teacher"));
    EXPECT_EQ(form->CreatorStateLabel()->text(), QStringLiteral("首席专家状态：离线   "));
    // An empty list clears every member row; only the placeholder entry stays in the combo.
    form->SetUserInfoList(QString());
    EXPECT_EQ(form->OnlineUserCount(), 0);
    EXPECT_EQ(form->CbbUserList()->count(), 1);
}

// Members are known by ID with ASCII case ignored, whichever way they arrive: a join repeated
// in other case, or a member list naming someone twice, lists the user once. A numeric ID is
// the number's text, and a list over the window's limit is cut.
TEST_F(RoomWindowTest, MembersAreListedOncePerIdAndLongListsAreCut)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    // With a limit of four, the fifth raw entry ("cut") is not listed. This holds even though the
    // duplicate C2 leaves only three distinct users ahead of it, so the cut counts entries as they
    // arrive.
    form->SetMaxMembers(4);
    // The list carries a numeric ID, c2, C2 repeating c2 under another name, an x whose usertype
    // is the string "2" and who has no name, and a fifth entry past the limit.
    Receive(10011, {{"ok", true},
                    {"roomid", 1},
                    {"data", QStringLiteral(R"({"userlist":[{"userid":10086,"usertype":1,)"
                                            R"("username":"数字"},{"userid":"c2","usertype":1,)"
                                            R"("username":"客户乙"},{"userid":"C2","usertype":1,)"
                                            R"("username":"重复"},{"userid":"x","usertype":"2"},)"
                                            R"({"userid":"cut","usertype":1}]})")}});
    QStringList rows;
    for (int i = 0; i < form->ListViewUser()->count(); ++i)
        rows << form->ListViewUser()->item(i)->text();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("数字[10086]"), QStringLiteral("客户乙[c2]"),
                                 QStringLiteral("[x]")}));
    // A usertype given as text still counts, so x lands in the expert box with the expert prefix
    // and an empty name.
    EXPECT_EQ(Entries(form->CbbUserList()).last(), QStringLiteral("[专家]"));
    // The numeric ID 10086 is stored and looked up as its text.
    EXPECT_EQ(form->FindNickName(QStringLiteral("10086")), QStringLiteral("数字"));

    // The rejoin of x as "X" is recognised as a member already listed. Only the new user adds a
    // row, taking the count from 3 to 4.
    Receive(10005, {{"ok", true}, {"roomid", 1}, {"userid", "X"}, {"usertype", 2}});
    Receive(
        10005,
        {{"ok", true}, {"roomid", 1}, {"userid", "new"}, {"username", "新人"}, {"usertype", 1}});
    EXPECT_EQ(form->OnlineUserCount(), 4);
    EXPECT_EQ(form->UserListGroup()->title(), QStringLiteral("在线用户(4)"));
    // Removing C2 takes out c2. Removing an unknown ID changes nothing, so three remain.
    form->DeleteUserItem(QStringLiteral("C2"));
    form->DeleteUserItem(QStringLiteral("nobody"));
    EXPECT_EQ(form->OnlineUserCount(), 3);
    // Once c2 has left, the lookup finds no nickname and returns the ID it was given.
    EXPECT_EQ(form->FindNickName(QStringLiteral("c2")), QStringLiteral("c2"));
    // The placeholder plus the three remaining members: 10086, x and new.
    EXPECT_EQ(form->CbbUserList()->count(), 4);
}

TEST_F(RoomWindowTest, SendingBuildsTheMessageAndUploadsOnlyPicturesStillInTheText)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    // Text that is only blanks sends nothing.
    form->MmoMesContent()->setPlainText(QStringLiteral("   "));
    form->SendMessage();
    EXPECT_TRUE(Sent().isEmpty());

    Dir.write(QStringLiteral("kept.jpg"), "kept");
    Dir.write(QStringLiteral("dropped.gif"), "dropped");
    // Each picture gets a 32-character name, and InsertImage puts that name's token into the memo.
    const QString kept(32, QLatin1Char('a')), dropped(32, QLatin1Char('b'));
    form->InsertImage({kept, Dir.file(QStringLiteral("kept.jpg"))});
    form->InsertImage({dropped, Dir.file(QStringLiteral("dropped.gif"))});
    QString text = form->MmoMesContent()->toPlainText();
    // The dropped picture's token is taken out of the text before sending. Only pictures whose
    // token is still in the text at send time are listed in imgdata and uploaded.
    text.remove(MakeImageToken(dropped));
    // The leading "a<b " checks escaping: '<' goes out as &lt; and the space as &nbsp;.
    form->MmoMesContent()->setPlainText(QStringLiteral("a<b ") + text);
    form->CmbItem()->setCurrentText(QStringLiteral("每日观察"));
    form->SendMessage();

    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10006);
    EXPECT_EQ(sent[0].Data.value("roomid").toInt(), 1);
    EXPECT_EQ(sent[0].Data.value("deptid").toString(), QStringLiteral("D01"));
    EXPECT_EQ(sent[0].Data.value("content").toString(),
              QStringLiteral("a&lt;b&nbsp;") + MakeImageToken(kept));
    EXPECT_EQ(sent[0].Data.value("kuaixun").toString(), QStringLiteral("每日观察"));
    EXPECT_EQ(sent[0].Data.value("goodstype").toString(), QStringLiteral("综合"));
    // The saved name is the picture's 32-character name plus the extension of its source file.
    EXPECT_EQ(sent[0].Data.value("imgdata").toString(),
              QStringLiteral(R"({"imagelist":[{"filename":"%1.jpg"}]})").arg(kept));
    ASSERT_EQ(Host.Uploads.size(), 1);
    EXPECT_EQ(Host.Uploads[0].UploadType, 0);
    EXPECT_EQ(Host.Uploads[0].RoomID, 1);
    EXPECT_EQ(Host.Uploads[0].SaveName, kept + QStringLiteral(".jpg"));
    // After a send, the memo is emptied and the picture count goes back to zero.
    EXPECT_TRUE(form->MmoMesContent()->toPlainText().isEmpty());
    EXPECT_EQ(form->ImageCount(), 0);
    EXPECT_TRUE(form->WebPublic().DocumentHtml().indexOf(QStringLiteral("a&lt;b")) < 0)
        << "the own message waits for the server's relay";
}

TEST_F(RoomWindowTest, APictureArrivalSwapsOnlyThePictureItNames)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), UT_Customer);
    ASSERT_NE(form, nullptr);
    // The two names differ in their first four characters and are otherwise made of filler.
    const QString Mine = QStringLiteral("ab12") + QString(28, u'0');
    const QString Other = QStringLiteral("cd34") + QString(28, u'1');
    form->WebPublic().WriteHtml(MakeImageTag(Mine, QStringLiteral("file:///wait.gif")) +
                                MakeImageTag(Other, QStringLiteral("file:///wait2.gif")));
    // An arrival named with a '#' or '?' after Mine's file name, or with a path segment in front
    // of Other's, swaps neither placeholder.
    for (const QString& Name :
         {QStringLiteral("%1.jpg#/%2.jpg").arg(Mine, Other),
          QStringLiteral("%1.jpg?/%2.jpg").arg(Mine, Other), QStringLiteral("x/%1.jpg").arg(Other)})
        form->LoadCustomImage(Name);
    EXPECT_TRUE(form->WebPublic().DocumentHtml().contains(QStringLiteral("wait2.gif")));
    EXPECT_TRUE(form->WebPublic().DocumentHtml().contains(QStringLiteral("wait.gif")));
    // Mine's name with a different extension does match, and only Mine's placeholder is replaced.
    form->LoadCustomImage(Mine + QStringLiteral(".png"));
    EXPECT_FALSE(form->WebPublic().DocumentHtml().contains(QStringLiteral("wait.gif")));
    EXPECT_TRUE(form->WebPublic().DocumentHtml().contains(QStringLiteral("wait2.gif")));
}

TEST_F(RoomWindowTest, TheCreatorsCardPageStaysOnePathSegment)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), UT_Customer);
    ASSERT_NE(form, nullptr);
    Client->SetFtpHost(QStringLiteral("files.example"));
    form->WebZhuanJia()->hide(); // the address is enough; no engine is started for it
    // The creator ID carries '/', '?' and '#'. Each is percent-encoded, so the whole ID stays one
    // segment under expert/, while the dots of ".." are left as they are.
    form->SetCreateUser(QStringLiteral("../admin/x?y#z"));
    form->ShowZhuanJiaWeb();
    EXPECT_EQ(form->WebZhuanJia()->Url(),
              QStringLiteral("Http://files.example/expert/..%2Fadmin%2Fx%3Fy%23z.html"));
}

// By default Return adds a line and Ctrl+Return sends. After SetSendKeyIsEnter(true) the two swap.
TEST_F(RoomWindowTest, SendKeyFollowsTheMenuChoice)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    QPlainTextEdit* memo = form->MmoMesContent();
    memo->setFocus();
    memo->setPlainText(QStringLiteral("one"));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    // Each Sent() call drains what was sent, so every check here sees only the traffic since the
    // previous call.
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("one\n"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Sent().size(), 1);

    form->SetSendKeyIsEnter(true);
    memo->setPlainText(QStringLiteral("two"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Sent().isEmpty());
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(Sent().size(), 1);
}

TEST_F(RoomWindowTest, ReopenedRoomRestoresFontAndSendKey)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    // Only the family and the whole value are compared later, so the other fields just need to
    // survive the round trip.
    const TChatFont chosen{QStringLiteral("黑体"), 15, 255, true, false, true};
    form->SetMesFont(chosen);
    form->SetSendKeyIsEnter(true);
    // Closing the room's tab destroys its form; the assertion below proves the hall no longer
    // holds it.
    Hall->PageControlChat()->tabCloseRequested(1);
    ASSERT_EQ(Hall->FindRoomForm(1), nullptr);

    // The newly built form for the same room must come back with the font and send key set before
    // the close.
    Hall->EnterRoomRow(0);
    TfrmChat* again = Hall->FindRoomForm(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Config().MesFont, chosen);
    EXPECT_TRUE(again->Config().SendKeyIsEnter);
    EXPECT_EQ(again->MmoMesContent()->font().family(), chosen.ToQFont().family());
}

TEST_F(RoomWindowTest, RoomNoticeNeedsTextAndGoesOutFormatted)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    // An empty notice shows the enter-notice prompt and puts nothing on the wire.
    form->SendRoomNotice();
    EXPECT_TRUE(Boxes.Contains(QStringLiteral("请输入公告内容！")));
    EXPECT_TRUE(Sent().isEmpty());

    form->MmRoomNotice()->setPlainText(QStringLiteral("今晚 <八点>"));
    form->SendRoomNotice();
    const QList<TSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Protocol, 10008);
    EXPECT_EQ(sent[0].Data.value("noticetype").toInt(), 2);
    // The raw text goes to FormatNoticeEntry with the room's notice font, so escaping and styling
    // come from that formatter.
    EXPECT_EQ(sent[0].Data.value("content").toString(),
              FormatNoticeEntry(QStringLiteral("今晚 <八点>"), form->Config().NoticeFont));
    // The notice memo is emptied once the notice is sent.
    EXPECT_TRUE(form->MmRoomNotice()->toPlainText().isEmpty());
}

TEST_F(RoomWindowTest, FacePickerInsertsTheChosenFacesToken)
{
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    form->MmoMesContent()->setPlainText(QStringLiteral("好"));
    form->MmoMesContent()->moveCursor(QTextCursor::End);
    auto* picker = new TfrmFace(form->MmoMesContent(), form);
    // Only the file name of the chosen face is kept, lower-cased, and it is inserted at the memo's
    // cursor as a face token.
    EXPECT_TRUE(picker->ChooseFace(QStringLiteral("file:///opt/q/images/face/07.Gif")));
    EXPECT_EQ(form->MmoMesContent()->toPlainText(), QStringLiteral("好[face:07.gif]"));
}

TEST_F(RoomWindowTest, CaptureCanTakeTheHallOffTheScreenAndBringsItBackAsItWas)
{
    // The fake grabber returns one 400×300 two-colour screenshot, and the cut is saved under the
    // test directory.
    TScreenCapture Capture(
        std::make_unique<FakeScreenGrabber>(TScreenShots{TwoColourScreen(QRect(0, 0, 400, 300))}),
        [&] { return Dir.file(QStringLiteral("CutScreen")); });
    Host.Capture = &Capture;
    TfrmChat* form = EnterAs(QStringLiteral("kf"), 3);
    ASSERT_NE(form, nullptr);
    QWidget* Shown = form->window();
    Shown->showMaximized();
    QMap<QString, QAction*> Items;
    for (QToolButton* B : form->findChildren<QToolButton*>())
        if (B->menu())
            for (QAction* A : B->menu()->actions())
                Items.insert(A->text(), A);
    ASSERT_TRUE(Items.contains(QStringLiteral("隐藏当前窗口")));
    ASSERT_TRUE(Items.contains(QStringLiteral("不隐藏当前窗口")));
    // The do-not-hide choice is checked by default.
    EXPECT_TRUE(Items[QStringLiteral("不隐藏当前窗口")]->isChecked());

    // With hide chosen, the window is minimised while the picker is up.
    Items[QStringLiteral("隐藏当前窗口")]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Capture.Pickers().isEmpty(); }, WaitMs));
    EXPECT_TRUE(Shown->windowState() & Qt::WindowMinimized);
    // Taking a band brings the window back to maximised, not just to normal, and inserts the cut
    // as one picture.
    ASSERT_TRUE(TakeBand(Capture, QRect(5, 5, 20, 20)));
    EXPECT_EQ(Shown->windowState(), Qt::WindowMaximized);
    EXPECT_EQ(form->ImageCount(), 1);
    EXPECT_TRUE(Items[QStringLiteral("隐藏当前窗口")]->isChecked()) << "the choice stays";
}

TEST_F(RoomWindowTest, HistoryMenuOpensEachViewOfTheRoom)
{
    TfrmChat* form = EnterAs(QStringLiteral("c1"), 1);
    ASSERT_NE(form, nullptr);
    const QList<QAction*> items = form->HistoryMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    for (QAction* item : items)
        item->trigger();
    using H = RoomTestHost::THistoryOpened;
    // Each history view opens with the department and room. The public view has no user, the
    // private view uses the viewer's own ID, and the trading-lab view uses the creator's ID.
    EXPECT_EQ(Host.Histories,
              (QList<H>{{QStringLiteral("D01"), 1, {}, HT_PubMes},
                        {QStringLiteral("D01"), 1, QStringLiteral("c1"), HT_AloneMes},
                        {QStringLiteral("D01"), 1, QStringLiteral("teacher"), HT_ZhiLin}}));
    EXPECT_EQ(items[0]->text(), QStringLiteral("公共交流区"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("私聊区域"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("交易实验室"));
}

TEST_F(RoomWindowTest, CoursePluginStartsAfterTheOldOneIsGoneWithoutHoldingTheWindow)
{
    Open(QStringLiteral("c1"), 1, {});
    TRoomItem course;
    course.RoomID = 1;
    // The course window opened a minute ago and closes in an hour, so setting the room item asks
    // for the plug-in to start.
    course.SVBeginTime = quint32(LocalClockSeconds() - 60);
    course.SVEndTime = quint32(LocalClockSeconds() + 3600);
    const QString failed = QStringLiteral("调用语音屏幕教学插件失败！");

    auto form = std::make_unique<TfrmChat>(*Client, Host);
    form->SetRoomItem(course);
    // The start is deferred, so no outcome can be seen right after SetRoomItem returns. Within two
    // seconds the failure prompt appears, which shows the start did run.
    EXPECT_FALSE(Boxes.Contains(failed)) << "the start waits for the old plug-in to go";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Boxes.Contains(failed); }, 2000));

    Boxes.Clear();
    form = std::make_unique<TfrmChat>(*Client, Host);
    form->SetRoomItem(course);
    // Destroying the form while the start is still pending must cancel it; 300 ms later no prompt
    // has appeared.
    form.reset();
    QTest::qWait(300);
    EXPECT_FALSE(Boxes.Contains(failed)) << "a room closed while waiting starts no plug-in";
}
