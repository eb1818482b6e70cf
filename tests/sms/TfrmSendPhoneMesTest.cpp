// The phone-message windows on their own against a framing-only server: recipients by every
// route, the memo's limit, the refusals, what a send puts on the wire, and a reply's window.
#include "ui/sms/TfrmSendPhoneMes.h"
#include "core/TIniFile.h"
#include "ui/sms/TPhoneMesWindows.h"
#include "ui/sms/TfrmPhoneMesUserList.h"
#include "ui/sms/TfrmRecPhoneMes.h"

#include "core/UserType.h"
#include "net/ProtocolData.h"
#include "net/TVekAppClient.h"
#include "support/FakeMessageServer.h"
#include "support/SentRequests.h"
#include "support/TempDir.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// Each test runs a client, logged in as an advisor with a balance of 2, against a server that only
// frames requests. Its friends are three customers and a super admin. Every dialog is replaced by
// a lambda: text prompts answer from Answers, imports read ImportFile, and the chooser runs
// Choose.
class PhoneMesWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Listen());
        Dir.write(QStringLiteral("TVOption.ini"), ClientOptions(Server));
        Client = std::make_unique<TVekAppClient>(
            nullptr, TServerSettings::Load(TIniFile(Dir.file(QStringLiteral("TVOption.ini")))));
        Client->MeInfo().UserId = QStringLiteral("kf01");
        Client->MeInfo().NickName = QStringLiteral("小美");
        Client->MeInfo().UserType = UT_Advisor;
        Client->MeInfo().PhoneMesCount = 2;
        Client->Login();
        // Waits for the login frame so later requests follow it on the wire.
        ASSERT_TRUE(Server.WaitForFrames(1));
        AddContact("kehu01", UT_Customer, QStringLiteral("张小明"), "13800000001");
        AddContact("kehu02", UT_Customer, QStringLiteral("陈丽华"), "13800000002");
        AddContact("kehu03", UT_Customer, QStringLiteral("刘一"), "13800000003");
        AddContact("admin", UT_SuperAdmin, QStringLiteral("管理员"), "13900000099");
        // Records each prompt as caption/prompt and answers with the next queued answer. An empty
        // queue gives nullopt, which the window treats as cancel.
        Prompts.AskText = [this](QWidget*, const QString& Caption, const QString& Prompt) {
            Asked << Caption + QLatin1Char('/') + Prompt;
            return Answers.isEmpty() ? std::nullopt : std::optional(Answers.takeFirst());
        };
        Prompts.AskImportFile = [this](QWidget*) { return ImportFile; };
        Prompts.RunChooser = [this](TfrmPhoneMesUserList& Chooser) { return Choose(Chooser); };
        Windows = std::make_unique<TPhoneMesWindows>(*Client, Boxes, Prompts);
    }

    void AddContact(const char* Id, int Type, const QString& Nick, const char* Phone)
    {
        auto Contact = std::make_unique<TMeInfo>();
        Contact->UserId = QString::fromUtf8(Id);
        Contact->NickName = Nick;
        Contact->UserType = Type;
        Contact->PhoneNum = QString::fromUtf8(Phone);
        Client->FriendList().Add(std::move(Contact));
    }

    static QStringList Column(QTreeWidget* List, int Column)
    {
        QStringList Texts;
        for (int Row = 0; Row < List->topLevelItemCount(); ++Row)
            Texts << List->topLevelItem(Row)->text(Column);
        return Texts;
    }

    // Takes the requests sent with protocol 10020, the phone-message send.
    QList<QJsonObject> SentPhoneMessages() { return Requests.Take(*Client, 10020); }

    FakeMessageServer Server;
    TempDir Dir;
    SentRequests Requests{Server};
    TRecordingMessageBoxService Boxes;
    std::unique_ptr<TVekAppClient> Client;
    TPhoneMesPrompts Prompts;
    QStringList Answers;
    QStringList Asked;
    QString ImportFile;
    std::function<bool(TfrmPhoneMesUserList&)> Choose = [](TfrmPhoneMesUserList&) { return false; };
    std::unique_ptr<TPhoneMesWindows> Windows;
};

TEST_F(PhoneMesWindowTest, OpensOnceWithTheLimitAndBalanceOfTheSender)
{
    TfrmSendPhoneMes* Send = Windows->OpenForContact(QStringLiteral("张小明"), "13800000001");
    EXPECT_EQ(Send->windowTitle(), QStringLiteral("发送短信"));
    EXPECT_TRUE(Send->isVisible());
    // "小美[kf01]:" is nine characters, and 70 − 9 = 61.
    EXPECT_EQ(Send->ContentLimit(), 61); // 70 - "小美[kf01]:"
    EXPECT_EQ(Send->LbHint1->text(), QStringLiteral("短信消息总长度最多允许61个字符！无论是汉字,"
                                                    "英文或标点符号，都按1个字符处理。"));
    EXPECT_EQ(Send->LbSMSCount->text(), QStringLiteral("可用短信余额：2"));
    EXPECT_EQ(Send->SendDate().size(), 14);
    EXPECT_EQ(Send->GbReceivers->title(), QStringLiteral("接收者<当前有1个接收者>"));
    // An advisor sees a masked number; the row keeps the whole one.
    EXPECT_EQ(Column(Send->LvReceivers, 1), QStringList{QStringLiteral("1380*******")});
    EXPECT_EQ(Send->ToPhoneList(), QStringLiteral("13800000001"));

    // A second open reuses the window; the same number is kept once.
    EXPECT_EQ(Windows->OpenForContact(QStringLiteral("又是他"), "13800000001"), Send);
    // Opening for a group reuses the same window. kehu01 is already listed, so only kehu02 is
    // added after it.
    EXPECT_EQ(Windows->OpenForGroup(
                  {*Client->FindFriendInfoByID("kehu02"), *Client->FindFriendInfoByID("kehu01")}),
              Send);
    EXPECT_EQ(Column(Send->LvReceivers, 0),
              QStringList({QStringLiteral("张小明"), QStringLiteral("陈丽华")}));

    // Eighty characters are cut to the limit of 61, and the typed-count hint follows.
    Send->MmoContent->setPlainText(QString(80, QChar(u'字')));
    EXPECT_EQ(Send->MmoContent->toPlainText().size(), 61);
    EXPECT_EQ(Send->LbHint->text(), QStringLiteral("当前已输入61个字符！"));

    // BalanceChanged re-reads the balance from the client's own record.
    Client->MeInfo().PhoneMesCount = 7;
    Windows->BalanceChanged();
    EXPECT_EQ(Send->LbSMSCount->text(), QStringLiteral("可用短信余额：7"));
}

TEST_F(PhoneMesWindowTest, RecipientsComeByNumberIdChooserAndImport)
{
    TfrmSendPhoneMes* Send = Windows->OpenForGroup({});
    EXPECT_EQ(Send->GbReceivers->title(), QStringLiteral("接收者"));

    // The first answer is trimmed and found as kehu02's number. The second matches no friend and
    // brings up the not-a-friend box.
    Answers = {QStringLiteral(" 13800000002 "), QStringLiteral("13011112222")};
    Send->BtnInputPhone->click();
    Send->BtnInputPhone->click();
    EXPECT_EQ(Asked.first(), QStringLiteral("请输入对方手机号码/手机号码"));
    EXPECT_EQ(Boxes.Texts(),
              QStringList{QStringLiteral("该手机号码不是自己好友的手机号码，请重新输入！")});
    // IDs are matched with case ignored, so "KEHU03" adds kehu03; "nobody" gets the not-a-friend
    // box.
    Answers = {QStringLiteral("KEHU03"), QStringLiteral("nobody")};
    Send->BtnInputID->click();
    Send->BtnInputID->click();
    EXPECT_EQ(Asked.last(), QStringLiteral("请输入对方用户ID/对方用户ID"));
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("该用户不是自己好友，请重新输入！"));
    Send->BtnInputID->click(); // cancelled: nothing
    EXPECT_EQ(Send->Recipients().Numbers(), QStringList({"13800000002", "13800000003"}));

    // The chooser offers the rest but the administrator, masked; "全选" and "确定" add them.
    QStringList Offered;
    // The chooser offers only kehu01: the two already listed and the super admin are left out, and
    // the number is masked.
    Choose = [&](TfrmPhoneMesUserList& Chooser) {
        Offered = Column(Chooser.LvUser, 1);
        EXPECT_EQ(Column(Chooser.LvUser, 2), QStringList{QStringLiteral("1380*******")});
        Chooser.CbSelectAll->click();
        return true;
    };
    Send->BtnSelectUser->click();
    EXPECT_EQ(Offered, QStringList{QStringLiteral("kehu01")});
    EXPECT_EQ(Send->Recipients().Count(), 3);
    EXPECT_EQ(Send->GbReceivers->title(), QStringLiteral("接收者<当前有3个接收者>"));

    // The rows are kehu02, kehu03 and kehu01; deleting rows 0 and 2 leaves kehu03.
    Send->LvReceivers->topLevelItem(0)->setSelected(true);
    Send->LvReceivers->topLevelItem(2)->setSelected(true);
    Send->BtnDelete->click();
    EXPECT_EQ(Send->Recipients().Numbers(), QStringList({"13800000003"}));

    // Import replaces the list: blank lines skipped, a repeated number kept once, shown whole.
    Dir.write(QStringLiteral("numbers.txt"), "13500000001\r\n\r\n  \r\n13500000002\n13500000001\n");
    ImportFile = Dir.file(QStringLiteral("numbers.txt"));
    Send->BtnImport->click();
    EXPECT_EQ(Column(Send->LvReceivers, 0), QStringList({"***", "***"}));
    EXPECT_EQ(Column(Send->LvReceivers, 1), QStringList({"13500000001", "13500000002"}));
    // Cancelling the file dialog leaves an empty list.
    ImportFile.clear();
    Send->BtnImport->click();
    EXPECT_EQ(Send->Recipients().Count(), 0);
    // A file that cannot be read brings up a box naming it.
    ImportFile = Dir.file(QStringLiteral("missing.txt"));
    Send->BtnImport->click();
    EXPECT_TRUE(Boxes.Texts().last().startsWith(QStringLiteral("无法读取文件：")));

    // Reopening for a contact adds a row, and Clear then empties the list and resets the title.
    Windows->OpenForContact(QStringLiteral("张小明"), "13800000001");
    Send->BtnClear->click();
    EXPECT_EQ(Send->Recipients().Count(), 0);
    EXPECT_EQ(Send->GbReceivers->title(), QStringLiteral("接收者"));
}

TEST_F(PhoneMesWindowTest, SendIsRefusedUntilItCanGoAndThenCarriesTheSignature)
{
    TfrmSendPhoneMes* Send = Windows->OpenForGroup({});
    QPointer<TfrmSendPhoneMes> Alive(Send);
    Send->BtnSend->click(); // blank text: only the focus moves
    EXPECT_TRUE(Boxes.Texts().isEmpty());
    Send->MmoContent->setPlainText(QStringLiteral("  明早九点开盘  "));
    Send->BtnSend->click();
    // Content is present but the list is empty, so the no-recipient refusal comes next.
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("请选择消息接收用户！"));
    Send->AddItem(QStringLiteral("张小明"), "13800000001");
    Send->AddItem(QStringLiteral("陈丽华"), "13800000002");
    Send->AddItem(QStringLiteral("刘一"), "13800000003");
    Send->BtnSend->click(); // balance 2, three rows
    EXPECT_EQ(Boxes.Texts().last(), QStringLiteral("您发送的短信条数超过了您的所剩额度！"));
    EXPECT_TRUE(SentPhoneMessages().isEmpty());

    // Dropping the third row brings the count within the balance of 2.
    Send->LvReceivers->topLevelItem(2)->setSelected(true);
    Send->BtnDelete->click();
    // The stamp is fixed when the window opens, so the one read before sending is the one sent.
    const QString SendDate = Send->SendDate();
    Send->BtnSend->click();
    const QList<QJsonObject> Sent = SentPhoneMessages();
    ASSERT_EQ(Sent.size(), 1);
    EXPECT_EQ(Sent[0]["touserlist"].toString(), QStringLiteral("13800000001,13800000002"));
    // The signature is put in front of the trimmed text.
    EXPECT_EQ(Sent[0]["content"].toString(), QStringLiteral("小美[kf01]:明早九点开盘"));
    EXPECT_EQ(Sent[0]["senddate"].toString(), SendDate);
    EXPECT_FALSE(Sent[0]["isontime"].toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Alive.isNull(); }, 5000)); // closed and freed
    // After the window frees itself, the manager no longer hands it out.
    EXPECT_EQ(Windows->SendWindow(), nullptr);
}

TEST_F(PhoneMesWindowTest, ReplyWindowShowsTheReplyAndAnswersIt)
{
    TPhoneMesItem Reply;
    Reply.FromUser = QStringLiteral("kehu01");
    Reply.FromNickName = QStringLiteral("张小明");
    Reply.PhoneNum = QStringLiteral("13800000001");
    Reply.Content = QStringLiteral("<b>收到</b>，谢谢");
    const QDateTime At(QDate(2026, 3, 2), QTime(21, 4, 5));
    TfrmRecPhoneMes* First = Windows->ShowReply(Reply, At);
    TfrmRecPhoneMes* Second = Windows->ShowReply(Reply, At);
    // Each reply gets its own window, even when the reply is the same.
    EXPECT_NE(First, Second); // one window per reply
    EXPECT_EQ(First->windowTitle(), QStringLiteral("收到手机回复的消息"));
    EXPECT_EQ(First->EdFrom->text(), QStringLiteral("张小明[kehu01]"));
    EXPECT_EQ(First->EdDate->text(), QStringLiteral("2026-03-02 21:04:05"));
    // The content is shown as plain text, so its markup appears as typed.
    EXPECT_EQ(First->MmoContent->toPlainText(), QStringLiteral("<b>收到</b>，谢谢"));
    EXPECT_TRUE(First->BtnReply->isDefault());

    // Replying opens the single send window with the reply's number listed.
    First->BtnReply->click();
    TfrmSendPhoneMes* Send = Windows->SendWindow();
    ASSERT_NE(Send, nullptr);
    EXPECT_EQ(Send->ToPhoneList(), QStringLiteral("13800000001"));

    // A number that belongs to nobody is still answerable.
    Reply.FromUser.clear();
    Reply.FromNickName.clear();
    Reply.PhoneNum = QStringLiteral("13011112222");
    Windows->ShowReply(Reply, At)->BtnReply->click();
    EXPECT_EQ(Send->ToPhoneList(), QStringLiteral("13800000001,13011112222"));

    // Closing frees the window, and the manager then keeps only the two reply windows still open.
    QPointer<TfrmRecPhoneMes> Closed(Second);
    Second->BtnClose->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Closed.isNull(); }, 5000));
    EXPECT_EQ(Windows->ReplyWindows().size(), 2);
}

} // namespace
