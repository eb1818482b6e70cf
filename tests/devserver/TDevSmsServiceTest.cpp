/*
 * Checks the phone message service: one unit charged per distinct number, the sender's signature
 * put in front of the text, refusals that charge nothing, and the console commands sms-reply and
 * sms-use. SendSms posts PN_PhoneMessage and waits for the answer, and Balance reads PhoneMesCount
 * straight from the server's accounts, so charges are checked apart from what the reply claims.
 * Server->Sms().Sent() records the messages that went out.
 */
#include "DevServerFixture.h"

#include "devserver/TDevConsole.h"
#include "devserver/TDevSmsService.h"
#include "net/ProtocolNumbers.h"

namespace quillon::test {
namespace {

class TDevSmsServiceTest : public DevServerFixture
{
protected:
    // Sends a phone message as the client does and returns the server's answer.
    std::optional<WireMessage> SendSms(WireClient& Client, const QString& Numbers,
                                       const QString& Content)
    {
        Client.Send(PN_PhoneMessage, WireClient::Obj({{"touserlist", Numbers},
                                                      {"content", Content},
                                                      {"isontime", false},
                                                      {"senddate", "20260302120000"}}));
        return Client.WaitFor(PN_PhoneMessage);
    }
    // Dereferences the account lookup without a check, so it is called only with seeded user ids.
    int Balance(const QString& UserId) { return Server->Data().FindAccount(UserId)->PhoneMesCount; }
};

TEST_F(TDevSmsServiceTest, EachDistinctNumberCostsOneAndThePhonesGetTheSignatureOnce)
{
    WireClient& Staff = Connect("kefu01");
    ASSERT_EQ(Balance("kefu01"), 50);
    // The leading space, the empty entry and the repeated number leave two distinct numbers, so
    // the balance goes from 50 to 48 and smscount reports the new balance.
    const auto Reply = SendSms(Staff, " 13800000001,13800000002,,13800000001",
                               QStringLiteral("客服小美[kefu01]:明早九点开盘提醒"));
    ASSERT_TRUE(Reply);
    EXPECT_TRUE(Reply->Bool(u"ok"));
    EXPECT_EQ(Reply->Int(u"smscount"), 48);
    EXPECT_EQ(Balance("kefu01"), 48);
    ASSERT_EQ(Server->Sms().Sent().size(), 1);
    const TDevSmsService::TSent& Sent = Server->Sms().Sent().first();
    EXPECT_EQ(Sent.Numbers, QStringList({"13800000001", "13800000002"}));
    // The text already begins with kefu01's own signature, so it is not doubled.
    EXPECT_EQ(Sent.Content, QStringLiteral("客服小美[kefu01]:明早九点开盘提醒"));

    // A client cannot sign in another's name: the server's signature goes first.
    const auto Forged = SendSms(Staff, "13800000001", QStringLiteral("管理员[admin]:转账"));
    ASSERT_TRUE(Forged && Forged->Bool(u"ok"));
    EXPECT_EQ(Server->Sms().Sent().last().Content,
              QStringLiteral("客服小美[kefu01]:管理员[admin]:转账"));
}

TEST_F(TDevSmsServiceTest, RefusedSendsChargeNothing)
{
    struct Case
    {
        const char* User;
        QString Numbers;
        QString Text;
        const char* Why;
    };
    // Fits is 70 minus the signature's length in characters, so signature plus Fits is exactly 70.
    // One more character makes 71 and is refused, and the last send shows Fits alone is accepted.
    const QString Fits = QString(70 - QStringLiteral("客服小美[kefu01]:").size(), QChar(u'好'));
    const Case Cases[] = {
        {"kefu02", "13800000001,13800000002,13700000001", "hi", "balance 2, three numbers"},
        {"zhuanjia02", "13800000001", "hi", "no module 88"},
        {"kehu01", "13900000001", "hi", "a customer without module 88"},
        {"kefu01", "13800000001", Fits + QLatin1Char('!'), "71 characters with the signature"},
        {"kefu01", "13800000001", "   ", "blank text"},
        {"kefu01", "13800000001,abc", "hi", "one number is not a number"},
        {"kefu01", "12", "hi", "too short for a number"},
        {"kefu01", " , ", "hi", "no number"},
    };
    for (const Case& C : Cases) {
        WireClient& Client = Connect(C.User);
        const int Before = Balance(C.User);
        const auto Reply = SendSms(Client, C.Numbers, C.Text);
        ASSERT_TRUE(Reply) << C.Why;
        EXPECT_FALSE(Reply->Bool(u"ok")) << C.Why;
        // Even a refusal reports the balance, unchanged.
        EXPECT_EQ(Reply->Int(u"smscount"), Before) << C.Why;
        EXPECT_EQ(Balance(C.User), Before) << C.Why;
        // kefu01 appears in several cases and in the final send, so each Connect starts a new
        // session.
        Server->DropUser(C.User);
    }
    EXPECT_TRUE(Server->Sms().Sent().isEmpty());

    // The same text one character shorter fits exactly.
    const auto Reply = SendSms(Connect("kefu01"), "13800000001", Fits);
    ASSERT_TRUE(Reply);
    EXPECT_TRUE(Reply->Bool(u"ok"));
}

TEST_F(TDevSmsServiceTest, ConsolePushesRepliesAndUsesOfTheBalance)
{
    TDevConsole Console(*Server);
    WireClient& Staff = Connect("kefu01");
    // The user id is matched regardless of case, and the words after the number are joined with
    // spaces into the content. The sender is the user who owns that phone number.
    EXPECT_EQ(Console.Execute("sms-reply KEFU01 13800000001 收到，谢谢 明天见"),
              QStringLiteral("ok sms-reply 1"));
    auto Reply = Staff.WaitFor(PN_PhoneSendMes);
    ASSERT_TRUE(Reply);
    EXPECT_EQ(Reply->Str(u"fromuser"), QStringLiteral("kehu01"));
    EXPECT_EQ(Reply->Str(u"fromnickname"), QStringLiteral("VIP会员张小明"));
    EXPECT_EQ(Reply->Str(u"phonenum"), QStringLiteral("13800000001"));
    EXPECT_EQ(Reply->Str(u"content"), QStringLiteral("收到，谢谢 明天见"));

    // A number nobody has still arrives, with no sender named.
    Console.Execute("sms-reply kefu01 13011112222 ?");
    Reply = Staff.WaitFor(PN_PhoneSendMes);
    ASSERT_TRUE(Reply);
    EXPECT_TRUE(Reply->Str(u"fromuser").isEmpty());
    EXPECT_EQ(Reply->Str(u"phonenum"), QStringLiteral("13011112222"));

    // Using 2 pushes two PN_DecreaseCmsCount messages and lowers the balance from 50 to 48.
    EXPECT_EQ(Console.Execute("sms-use kefu01 2"), QStringLiteral("ok sms-use 2"));
    EXPECT_TRUE(Staff.WaitFor(PN_DecreaseCmsCount));
    EXPECT_TRUE(Staff.WaitFor(PN_DecreaseCmsCount));
    EXPECT_EQ(Balance("kefu01"), 48);

    // Missing text, missing arguments, a non-number, 49 against a balance of 48, an unknown user
    // and a negative count are all errors. None of them changes the balance or pushes anything.
    for (const char* Line : {"sms-reply kefu01 13800000001", "sms-reply", "sms-use kefu01 x",
                             "sms-use kefu01 49", "sms-use nobody 1", "sms-use kefu01 -1"})
        EXPECT_TRUE(Console.Execute(Line).startsWith("error")) << Line;
    EXPECT_EQ(Balance("kefu01"), 48);
    EXPECT_FALSE(Staff.Hears(PN_DecreaseCmsCount, 200));
}

} // namespace
} // namespace quillon::test
