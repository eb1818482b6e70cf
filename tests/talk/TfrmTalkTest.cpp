// The talk window on its own against a framing-only server: what it shows for a contact, what
// sending puts on the wire, refusals, received entries and their pictures, closing.
#include "ui/talk/TfrmTalk.h"
#include "core/TIniFile.h"

#include "core/UserType.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "net/ProtocolData.h"
#include "net/TVekAppClient.h"
#include "platform/htmlview/RichHtmlView.h"
#include "support/CaptureDriver.h"
#include "support/FakeMessageServer.h"
#include "support/FakeScreenGrabber.h"
#include "support/SentRequests.h"
#include "support/TempDir.h"
#include "ui/common/TCardView.h"
#include "ui/common/TScreenCapture.h"
#include "ui/common/TRecordingMessageBoxService.h"
#include "ui/common/TSendKeys.h"
#include "ui/talk/logic/ITalkHost.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace quillon::test;

namespace {

class TalkTestHost : public ITalkHost
{
public:
    struct TUpload
    {
        int UploadType;
        QString UserID;
        QString SaveName;
    };

    // Only the upload type, user and save name are kept. The other two arguments are ignored.
    void CreateSendImgThread(int AUploadType, int, const QString& AUserID,
                             const QString& ASaveName, const QString&) override
    {
        Uploads.append({AUploadType, AUserID, ASaveName});
    }
    TChatFont TalkFont() const override { return Font; }
    void SetTalkFont(const TChatFont& Value) override { Font = Value; }
    void RemoveTalkForm(QWidget* TalkForm) override { Removed.append(TalkForm); }
    void ShowTalkHistory(const QString& UserID) override { Histories.append(UserID); }
    QWidget* ShowFileShareForm(const QString& UserID) override
    {
        SharedFiles.append(UserID);
        // No file-share window is made; only the request is recorded.
        return nullptr;
    }
    QString ServiceWebHost() const override { return QStringLiteral("www.example"); }
    TScreenCapture* ScreenCapture() override { return Capture; }

    QList<TUpload> Uploads;
    // The send test reads size 12 back from the font sent on the wire.
    TChatFont Font{QStringLiteral("宋体"), 12, 0x800080, false, false, false};
    QList<QWidget*> Removed;
    QStringList Histories;
    QStringList SharedFiles;
    // Null unless a test installs a capture; only the capture test does.
    TScreenCapture* Capture = nullptr;
};

class TalkWindowTest : public ::testing::Test
{
protected:
    // Starts the fake server and writes client options that point at it. Logs in as a customer,
    // then waits for the first frame, so the login is on the wire before any test acts.
    void SetUp() override
    {
        ASSERT_TRUE(Server.Listen());
        Dir.write(QStringLiteral("TVOption.ini"), ClientOptions(Server));
        Client = std::make_unique<TVekAppClient>(
            nullptr, TServerSettings::Load(TIniFile(Dir.file(QStringLiteral("TVOption.ini")))));
        Client->MeInfo().UserId = QStringLiteral("kehu01");
        Client->MeInfo().NickName = QStringLiteral("张小明");
        Client->MeInfo().UserType = UT_Customer;
        Client->SetImageWebRoot(QStringLiteral("http://127.0.0.1:1/images/"));
        Client->Login();
        ASSERT_TRUE(Server.WaitForFrames(1));
    }

    // Adds contact u7 to the friend list with the given type and flags, and only then builds the
    // form and points it at u7. Each call replaces Form, destroying any window from an earlier
    // call.
    TfrmTalk& Open(int UserType, bool Online = true, bool NoDisturb = false)
    {
        auto Contact = std::make_unique<TMeInfo>();
        Contact->UserId = QStringLiteral("u7");
        Contact->NickName = QStringLiteral("王小");
        Contact->UserType = UserType;
        Contact->IsOnline = Online;
        Contact->NoDisturb = NoDisturb;
        Contact->Deptid = QStringLiteral("D01");
        Client->FriendList().Add(std::move(Contact));
        Form = std::make_unique<TfrmTalk>(*Client, Host);
        Form->SetToUserID(QStringLiteral("u7"));
        Form->show();
        return *Form;
    }

    // Takes the client's requests of type 10019. Tests call it once before acting to drop whatever
    // opening the window already sent.
    QList<QJsonObject> SentTalk() { return Requests.Take(*Client, 10019); }

    FakeMessageServer Server;
    TempDir Dir;
    SentRequests Requests{Server};
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService ScopedBoxes{Boxes};
    std::unique_ptr<TVekAppClient> Client;
    TalkTestHost Host;
    std::unique_ptr<TfrmTalk> Form;
};

// Returns the first push button whose text equals Caption exactly, or nullptr when none matches.
QPushButton* Button(QWidget& Window, const QString& Caption)
{
    for (QPushButton* B : Window.findChildren<QPushButton*>())
        if (B->text() == Caption)
            return B;
    return nullptr;
}

// Same search as Button, over tool buttons.
QToolButton* Tool(QWidget& Window, const QString& Caption)
{
    for (QToolButton* B : Window.findChildren<QToolButton*>())
        if (B->text() == Caption)
            return B;
    return nullptr;
}

TEST_F(TalkWindowTest, ExpertContactGetsTheRiskNoticeOnceTheCardAndSharedFiles)
{
    // With an FTP host set, the expert card URL is built from that host and the contact's id.
    Client->SetFtpHost(QStringLiteral("127.0.0.1"));
    TfrmTalk& Talk = Open(UT_Expert);
    EXPECT_EQ(Talk.windowTitle(), QStringLiteral("与 王小 交谈中"));
    EXPECT_EQ(Talk.LbUserInfo()->text(), QStringLiteral("王小 [u7]"));
    EXPECT_EQ(Talk.LbMy()->text(), QStringLiteral("张小明 [kehu01]"));
    EXPECT_EQ(Talk.LbDesc()->text(), QStringLiteral("点击专家照片，了解该专家"));
    EXPECT_TRUE(Talk.LbDesc2()->font().bold());
    EXPECT_TRUE(Talk.LbDesc2()->font().underline());
    EXPECT_EQ(Talk.CardGroup()->title(), QStringLiteral("专家"));
    EXPECT_EQ(Talk.WebZhuanJia()->Url(), QStringLiteral("Http://127.0.0.1/expert/u7.html"));
    // The card is a web page: the engine is made for it, once, when it shows.
    EXPECT_NE(Talk.WebZhuanJia()->View(), nullptr);

    // Showing the window a second time must not repeat the risk notice.
    Talk.hide();
    Talk.show();
    Talk.WebIMmes()->FlushWrites();
    EXPECT_EQ(Talk.WebIMmes()->toPlainText().count(QStringLiteral("【风险提示】")), 1);

    ASSERT_TRUE(Talk.BtnSharedFiles()->isVisible());
    Talk.BtnSharedFiles()->click();
    EXPECT_EQ(Host.SharedFiles, QStringList{QStringLiteral("u7")});
    // Opening shared files raised no message box.
    EXPECT_TRUE(Boxes.Texts().isEmpty());

    Tool(Talk, QStringLiteral("聊天记录"))->click();
    EXPECT_EQ(Host.Histories, QStringList{QStringLiteral("u7")});
}

TEST_F(TalkWindowTest, AdvisorCardShowsHotlineAndNoSharedFiles)
{
    TfrmTalk& Talk = Open(UT_Advisor);
    EXPECT_EQ(Talk.LbDesc()->text(), QStringLiteral("我是您的私人财富顾问，真诚为您服务！"));
    EXPECT_FALSE(Talk.BtnSharedFiles()->isVisible());
    EXPECT_FALSE(Talk.LbDesc2()->font().underline());
    // No file server known yet: no card, and no engine started for nothing.
    EXPECT_EQ(Talk.WebZhuanJia()->View(), nullptr);
    Talk.WebIMmes()->FlushWrites();
    // An advisor gets no risk notice, so the history view stays blank.
    EXPECT_TRUE(Talk.WebIMmes()->toPlainText().trimmed().isEmpty());
}

TEST_F(TalkWindowTest, SendingPutsOneMessageOnTheWireAndUploadsOnlyPicturesInTheText)
{
    TfrmTalk& Talk = Open(UT_Advisor);
    // Discards requests sent while opening, so only the send is counted below.
    SentTalk();
    QImage(4, 4, QImage::Format_RGB32).save(Dir.file(QStringLiteral("a.png")));
    // Two pictures are registered, one with a real file and one whose path does not exist. As
    // asserted below, only aa11 reaches the message, the image data and the upload list.
    Talk.InsertImage({QStringLiteral("aa11"), Dir.file(QStringLiteral("a.png"))});
    Talk.InsertImage({QStringLiteral("bb22"), Dir.file(QStringLiteral("gone.png"))});
    // The markup-like text must arrive escaped, as the check on Content shows.
    Talk.MmoMes()->insertPlainText(QStringLiteral(" 你好<b>") + MakeFaceToken(QStringLiteral("1.gif")));
    Button(Talk, QStringLiteral("发送"))->click();

    const QList<QJsonObject> Sent = SentTalk();
    ASSERT_EQ(Sent.size(), 1);
    EXPECT_EQ(Sent[0].value("touser").toString(), QStringLiteral("u7"));
    const QString Content = Sent[0].value("content").toString();
    EXPECT_TRUE(Content.contains(QStringLiteral("你好&lt;b&gt;"))) << Content.toStdString();
    EXPECT_TRUE(Content.contains(MakeImageToken(QStringLiteral("aa11"))));
    EXPECT_TRUE(Content.contains(MakeFaceToken(QStringLiteral("1.gif"))));
    EXPECT_EQ(JsonToFont(Sent[0].value("font").toString()).Size, 12);
    EXPECT_TRUE(Sent[0].value("imgdata").toString().contains(QStringLiteral("aa11.png")));
    ASSERT_EQ(Host.Uploads.size(), 1);
    EXPECT_EQ(Host.Uploads[0].UploadType, 1);
    EXPECT_EQ(Host.Uploads[0].UserID, QStringLiteral("u7"));
    EXPECT_EQ(Host.Uploads[0].SaveName, QStringLiteral("aa11.png"));
    // A successful send empties the editor and the picture list.
    EXPECT_TRUE(Talk.MmoMes()->toPlainText().isEmpty());
    EXPECT_EQ(Talk.ImageCount(), 0);
    // Shown only when the server echoes it.
    Talk.WebIMmes()->FlushWrites();
    EXPECT_FALSE(Talk.WebIMmes()->toPlainText().contains(QStringLiteral("你好")));
}

TEST_F(TalkWindowTest, ACapturedRegionGoesIntoTheMessageAndTravelsWithIt)
{
    // Grabber with a fake 400 by 300 two-colour screen. The capture is saved under the temp dir.
    TScreenCapture Capture(
        std::make_unique<FakeScreenGrabber>(TScreenShots{TwoColourScreen(QRect(0, 0, 400, 300))}),
        [&] { return Dir.file(QStringLiteral("CutScreen")); });
    Host.Capture = &Capture;
    TfrmTalk& Talk = Open(UT_Advisor);
    SentTalk();
    Tool(Talk, QStringLiteral("屏幕截图"))->click();
    ASSERT_TRUE(TakeBand(Capture, QRect(10, 10, 30, 20)));
    ASSERT_EQ(Talk.ImageCount(), 1);
    // The editor holds only the picture token. The 32 characters after its five-character prefix
    // are the picture's name.
    const QString Md5 = Talk.MmoMes()->toPlainText().mid(5, 32);
    EXPECT_EQ(Talk.MmoMes()->toPlainText(), MakeImageToken(Md5));
    EXPECT_FALSE(Talk.windowState() & Qt::WindowMinimized) << "not hidden unless asked";

    Button(Talk, QStringLiteral("发送"))->click();
    ASSERT_EQ(SentTalk().size(), 1);
    ASSERT_EQ(Host.Uploads.size(), 1);
    // A captured picture is uploaded under its name with a .jpg suffix.
    EXPECT_EQ(Host.Uploads[0].SaveName, Md5 + QStringLiteral(".jpg"));
}

// Blank text is refused without a box. Offline and no-disturb contacts are each refused with
// exactly one box. In every case nothing is sent and the editor keeps its text.
TEST_F(TalkWindowTest, RefusedMessagesSendNothing)
{
    const struct
    {
        const char* Name;
        bool Online;
        bool NoDisturb;
        QString Text;
        QString Box;
    } Cases[] = {
        {"blank", true, false, QStringLiteral("  \n "), QString()},
        {"offline", false, false, QStringLiteral("在吗"),
         QStringLiteral("该用户不在线不能对其发送即时消息，请选择发送短信功能！")},
        {"no disturb", true, true, QStringLiteral("在吗"),
         QStringLiteral("该用户设置了免打扰功能,暂时无法对其发送消息！")},
    };
    for (const auto& C : Cases) {
        Boxes.Clear();
        // Each case opens a fresh window, replacing the previous form.
        TfrmTalk& Talk = Open(UT_Advisor, C.Online, C.NoDisturb);
        Talk.MmoMes()->setPlainText(C.Text);
        Talk.SendMessage();
        EXPECT_TRUE(SentTalk().isEmpty()) << C.Name;
        EXPECT_EQ(Boxes.Texts(), C.Box.isEmpty() ? QStringList() : QStringList{C.Box}) << C.Name;
        EXPECT_EQ(Talk.MmoMes()->toPlainText(), C.Text) << C.Name;
    }
}

TEST_F(TalkWindowTest, ReceivedEntryShowsAndItsWaitingPictureIsSwapped)
{
    TfrmTalk& Talk = Open(UT_Advisor);
    // Both names are 32 characters long: 4 given plus 28 padding.
    const QString Mine = QStringLiteral("ab12") + QString(28, u'0');
    const QString Other = QStringLiteral("cd34") + QString(28, u'1');
    TMessageItem Item;
    Item.FromUser = QStringLiteral("u7");
    Item.FromNickName = QStringLiteral("<i>王小</i>");
    Item.CreateDate = QStringLiteral("2026-01-02 03:04:05");
    Item.Content = QStringLiteral("看图") + MakeImageTag(Mine, QStringLiteral("file:///wait.gif")) +
                   MakeImageTag(Other, QStringLiteral("file:///wait2.gif"));
    Talk.AddMessage(Item);
    // The same entry is added twice, so every swap must hit both copies.
    Talk.AddMessage(Item);
    // A crafted arrival names another member's picture after a fragment.
    Talk.LoadCustomImage(QStringLiteral("%1.jpg#/%2.jpg").arg(Mine, Other));
    Talk.LoadCustomImage(Mine + QStringLiteral(".jpg"));
    const QString Html = Talk.WebIMmes()->DocumentHtml();
    // The closing quote checks that the URL ends right after .jpg, with no part of the crafted
    // name appended.
    EXPECT_TRUE(Html.contains(QStringLiteral("http://127.0.0.1:1/images/%1.jpg\"").arg(Mine)));
    EXPECT_FALSE(Html.contains(QStringLiteral("wait.gif")));
    // The second picture keeps its waiting image in both copies: the crafted name did not swap it.
    EXPECT_EQ(Html.count(QStringLiteral("wait2.gif")), 2);
    // The nickname's markup is shown as literal text in both entries.
    EXPECT_EQ(Talk.WebIMmes()->toPlainText().count(QStringLiteral("<i>王小</i>")), 2);
    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    Talk.grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/talk-window.png"));

    Tool(Talk, QStringLiteral("清空屏幕"))->click();
    // Clearing the screen leaves the history view blank.
    EXPECT_TRUE(Talk.WebIMmes()->toPlainText().trimmed().isEmpty());
}

TEST_F(TalkWindowTest, ClosingLeavesTheRegistryAndFreesTheWindow)
{
    Open(UT_Advisor);
    // Ownership is released so that the window's own deferred deletion is the only delete. The
    // QPointer observes it.
    QPointer<TfrmTalk> Talk = Form.release();
    Talk->close();
    EXPECT_EQ(Host.Removed, QList<QWidget*>{Talk.data()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The close scheduled the window for deletion, and dispatching DeferredDelete freed it.
    EXPECT_TRUE(Talk.isNull());
}

} // namespace
