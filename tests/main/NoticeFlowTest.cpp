// Notices the service pushes, the greeting and the timed tips, against the devserver.
#include "MainWindowFixture.h"

#include "core/TIniFile.h"
#include "core/TPathInfo.h"
#include "format/ChatHtml.h"
#include "platform/htmlview/RichHtmlView.h"
#include "support/RecordingHttpServer.h"
#include "ui/common/TCardView.h"
#include "ui/main/TfrmInputNotice.h"
#include "ui/main/logic/NoticeRules.h"
#include "ui/rooms/TfrmChat.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace quillon::test;

namespace {

// Adds ways to look up the recorded notices by title, on top of the main-window fixture.
class NoticeFlowTest : public MainWindowFixture
{
protected:
    bool NoticeTitled(const QString& Title) const
    {
        for (const Notice& N : Notices)
            if (N.Title == Title)
                return true;
        return false;
    }
    // Waits up to WaitMs for a notice with this title and returns the first such notice, or null
    // on timeout. The pointer points into Notices, so it is only good until Notices changes: an
    // append may reallocate the list.
    const Notice* WaitForNotice(const QString& Title)
    {
        if (!QTest::qWaitFor([&] { return NoticeTitled(Title); }, WaitMs))
            return nullptr;
        for (const Notice& N : Notices)
            if (N.Title == Title)
                return &N;
        return nullptr;
    }
};

// Each server command is "notice", a type, a room and the body. Type 2 goes to the room with the
// room name in its title, type 3 goes to the bulletin and the department pane, type 99 goes to the
// system notification, and type 5 is a box message.
TEST_F(NoticeFlowTest, PushedNoticesReachTheirPlacesByType)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    Main->show();
    TfrmChat* Room = EnterRoom(3);
    ASSERT_NE(Room, nullptr);
    // The user is not subscribed to the room's box, which is the case where PlanBoxMessage asks
    // for masking.
    ASSERT_FALSE(Room->InBox());

    EXPECT_EQ(Server->Command(QStringLiteral("notice 2 3 <b>今晚课程取消</b>")),
              QStringLiteral("ok notice 1"));
    const Notice* RoomNotice =
        WaitForNotice(QStringLiteral("专家课堂【【白金】X 专家团内参】公告"));
    ASSERT_NE(RoomNotice, nullptr);
    EXPECT_EQ(RoomNotice->Html, QStringLiteral("<b>今晚课程取消</b>"));

    Server->Command(QStringLiteral("notice 3 0 <p>部门新规</p>"));
    ASSERT_NE(WaitForNotice(QStringLiteral("系统公告")), nullptr);
    auto* Pane = Main->findChild<RichHtmlView*>(QStringLiteral("WebDeptNotice"));
    ASSERT_NE(Pane, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [Pane] { return Pane->toPlainText().contains(QStringLiteral("部门新规")); }, WaitMs));

    Server->Command(QStringLiteral("notice 99 0 系统维护"));
    ASSERT_NE(WaitForNotice(QStringLiteral("系统通知")), nullptr);

    // Cleared so that only the sound caused by the box message is looked for.
    Sounds.clear();
    Server->Command(QStringLiteral("notice 5 3 看好<b>*黄金多单*</b>后市"));
    const Notice* Box = WaitForNotice(QStringLiteral("Talvero专家百宝箱"));
    ASSERT_NE(Box, nullptr);
    EXPECT_TRUE(Box->Html.contains(QStringLiteral("来自百宝箱的一份礼物，欢迎订阅！")));
    // The marked stretch is replaced by the gift text, and the text after the closing marker is
    // kept.
    EXPECT_FALSE(Box->Html.contains(QStringLiteral("黄金多单")));
    EXPECT_TRUE(Box->Html.contains(QStringLiteral("后市"))) << Box->Html.toStdString();
    EXPECT_TRUE(Sounds.contains(Paths->CmdSoundFile()));

    // An unknown type is ignored.
    const qsizetype Before = Notices.size();
    // The unknown type is sent just before a known one. When the known one arrives, exactly one
    // new notice shows the unknown type produced nothing, as long as the server delivers them in
    // order.
    Server->Command(QStringLiteral("notice 7 0 x"));
    Server->Command(QStringLiteral("notice 99 0 末条"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notices.size() > Before; }, WaitMs));
    EXPECT_EQ(Notices.size(), Before + 1);
    EXPECT_EQ(Notices.last().Html, QStringLiteral("末条"));
    SaveScreenshot(*Main, QStringLiteral("notice-panes"));
}

// Matches the expert row of PlanBoxMessage: the command sound still plays, but no box pop-up is
// recorded.
TEST_F(NoticeFlowTest, ExpertHearsABoxMessageButGetsNoPopup)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));
    Main->show();
    ASSERT_NE(EnterRoom(3), nullptr);
    Sounds.clear();
    Server->Command(QStringLiteral("notice 5 3 <b>*今日策略*</b>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sounds.contains(Paths->CmdSoundFile()); }, WaitMs));
    EXPECT_FALSE(NoticeTitled(QStringLiteral("Talvero专家百宝箱")));
}

TEST_F(NoticeFlowTest, GreetingAtLoginAndTimedTipsFollowTheClockExceptForExperts)
{
    // A 20 ms tip tick makes each 100 ms wait below cover several ticks.
    TimerIntervals().ShowTime = 20;
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    // The greeting is recorded once at login and kept in Greetings, so Notices stays empty at
    // midday.
    ASSERT_EQ(Greetings.size(), 1);
    EXPECT_TRUE(Greetings[0].Html.startsWith(QStringLiteral("<div style=\"line-height:20px;")));
    QTest::qWait(100);
    EXPECT_TRUE(Notices.isEmpty()) << "no tip at midday";
    // Moving the clock to the tip's second makes the next tick produce the tip.
    Clock.setTime(QTime(10, 20, 0));
    const Notice* Tip = WaitForNotice(QStringLiteral("投资技巧"));
    ASSERT_NE(Tip, nullptr);
    EXPECT_TRUE(Tip->Html.contains(QStringLiteral("color:#ff0000")));
    QTest::qWait(100);
    EXPECT_EQ(Notices.size(), 1) << "once a day";

    // Destroying the window also drops its tip schedule. LoginAs then builds a new window, so the
    // expert starts with a clean schedule at the same second.
    Main.reset();
    Notices.clear();
    Clock.setTime(QTime(10, 20, 0));
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));
    QTest::qWait(200);
    EXPECT_FALSE(NoticeTitled(QStringLiteral("投资技巧")));
}

} // namespace

TEST_F(NoticeFlowTest, StaffWriteABulletinInTheNoticeDialog)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    auto Staff = OtherClient(QStringLiteral("kefu01"));
    TfrmInputNotice Dialog(
        3, [&](int Room, int Type, const QString& Html) { Staff->SendNotice(Room, Type, Html); },
        Boxes);
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("发送公告"));
    // Text that is only spaces and line breaks counts as empty. It is rejected with a message box,
    // and the dialog is not accepted.
    Dialog.Memo()->setPlainText(QStringLiteral("  \n "));
    Dialog.SendNotice();
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("请输入内容！"));
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);

    const TChatFont Font{QStringLiteral("宋体"), 12, 0xFF, true, false, false};
    Dialog.SetMemoFont(Font);
    Dialog.Memo()->setPlainText(QStringLiteral("明天休市 <b>注意</b>"));
    Dialog.SendNotice();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    const Notice* Bulletin = WaitForNotice(QStringLiteral("系统公告"));
    ASSERT_NE(Bulletin, nullptr);
    // The bulletin arrives with the same HTML that FormatNoticeBody builds from the typed text and
    // the chosen font.
    EXPECT_EQ(Bulletin->Html, FormatNoticeBody(QStringLiteral("明天休市 <b>注意</b>"), Font));

    // A dialog for type 99 gets the other title, even with no send callback.
    EXPECT_EQ(TfrmInputNotice(99, {}, Boxes).windowTitle(), QStringLiteral("系统通知"));
}

TEST_F(NoticeFlowTest, TheNoticeBarShowsTheServicesNoticePageOnceAtLogin)
{
    ASSERT_TRUE(StartServer());
    RecordingHttpServer Web;
    Web.serve(QStringLiteral("/talvero/notice.htm"), "<html><body>今日提示</body></html>",
              "text/html; charset=utf-8");
    {
        TIniFile Ini(Paths->ConfigFile());
        Ini.WriteString(QStringLiteral("Service"), QStringLiteral("WebHost"),
                        QStringLiteral("127.0.0.1:%1").arg(Web.port()));
    }
    ASSERT_TRUE(LoginAs(QStringLiteral("kehu01")));
    Main->show();
    auto* Bar = Main->findChild<TCardView*>(QStringLiteral("WebSysNotice"));
    ASSERT_NE(Bar, nullptr);
    EXPECT_EQ(Bar->height(), 26);
    const auto Fetches = [&] {
        return Web.requests().count(QStringLiteral("/talvero/notice.htm"));
    };
    // Exactly one fetch of the page is expected after login.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Fetches() == 1; }, 120000));

    // A phone message charged elsewhere changes the balance only; the page is not fetched again.
    ASSERT_EQ(Server->Command(QStringLiteral("sms-use kehu01 2")), QStringLiteral("ok sms-use 2"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Main->Client().MeInfo().PhoneMesCount == 18; }, WaitMs));
    // qWaitFor returns false if no second fetch happens within 3 s, which is what this expects.
    EXPECT_FALSE(QTest::qWaitFor([&] { return Fetches() > 1; }, 3000));
}
