/*
 * Tests the dev server's account handling over real sockets: login and its refusals, presence,
 * forced logout, one-to-one talk and per-account settings. Each test logs sample accounts in
 * through the fixture and checks what the server pushes to each connection or keeps in its data.
 * The server replaces claimed sender identities with the logged-in one and reports account ids in
 * lower case, which several tests check by sending false or upper-case values.
 */
#include "DevServerFixture.h"

#include "devserver/TDevAccountService.h"
#include "net/ProtocolNumbers.h"

#include <QTest>

namespace quillon::test {
namespace {

class TDevAccountServiceTest : public DevServerFixture
{
};

// One login attempt and the errorid the server must answer it with.
struct LoginCase
{
    const char* UserId;
    const char* Password;
    int ErrorId;
};

TEST_F(TDevAccountServiceTest, LoginAnswersEachRefusalWithItsErrorId)
{
    // User ids match without regard to case but passwords do not; an unknown user and a wrong
    // password both give 5.
    const LoginCase Cases[] = {
        {"kehu01", "demo123", 0}, {"KEHU02", "demo123", 0}, // ids ignore case
        {"kehu01", "wrong", 5},   {"nobody", "demo123", 5},
        {"kehu01", "DEMO123", 5}, {"kehu04", "demo123", 6}, // barred
        {"kehu05", "demo123", 1},                           // marked as logged in elsewhere
    };
    for (const LoginCase& C : Cases) {
        // Each attempt gets a fresh connection, because a connection that has logged in cannot log
        // in as someone else.
        WireClient& Client = Connect();
        EXPECT_EQ(Client.Login(C.UserId, C.Password), C.ErrorId) << C.UserId << "/" << C.Password;
    }
}

TEST_F(TDevAccountServiceTest, SecondLoginOfAnOnlineAccountIsRefusedUntilTheFirstLeaves)
{
    WireClient& First = Connect("kehu02");
    WireClient& Second = Connect();
    EXPECT_EQ(Second.Login("kehu02"), 1);
    // The same connection cannot switch to another identity either.
    EXPECT_EQ(First.Login("kefu01"), 1);

    // DropUser closes the first connection; the account counts as offline only once that close has
    // been processed, hence the wait before logging in again.
    Server->DropUser("kehu02");
    EXPECT_TRUE(First.WaitClosed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Server->IsOnline("kehu02"); }, 10000));
    // The connection refused earlier stays usable and now logs in.
    EXPECT_EQ(Second.Login("kehu02"), 0);
}

TEST_F(TDevAccountServiceTest, OldClientVersionIsRefusedBeforeThePasswordCounts)
{
    Server->SetMinClientVersion(49);
    WireClient& Client = Connect();
    EXPECT_EQ(Client.Login("kehu01"), 4);
    // The same login sent with version 49 meets the raised minimum and is accepted.
    Client.Send(PN_Login, WireClient::Obj({{"userid", "kehu01"}, {"userpwd", "demo123"}}), 49);
    const auto Accepted = Client.WaitFor(PN_Login);
    ASSERT_TRUE(Accepted);
    EXPECT_EQ(Accepted->Int(u"errorid"), 0);
}

TEST_F(TDevAccountServiceTest, LoginReplyCarriesAccountSettingsAndContactList)
{
    // kefu01 is logged in first so that its online flag in the contact list can be checked.
    Connect("kefu01");
    WireClient& Client = Connect();
    Client.Send(PN_Login, WireClient::Obj({{"userid", "kehu01"}, {"userpwd", "demo123"}}));
    const auto Reply = Client.WaitFor(PN_Login);
    ASSERT_TRUE(Reply);
    EXPECT_EQ(Reply->Int(u"usertype"), 1);
    EXPECT_TRUE(Reply->Bool(u"fromuseribteach"));
    EXPECT_EQ(Reply->Str(u"deptname"), QStringLiteral("上海营业部"));
    EXPECT_EQ(Reply->Root()[u"OnlineTime"].ToDouble(), 600.0);
    EXPECT_EQ(Reply->Int(u"ftpport"), 2121);
    EXPECT_EQ(Reply->Str(u"imagewebroot"), QStringLiteral("http://127.0.0.1:8081/images/"));

    // A customer sees the service staff and his own advisor only; kefu01 is online.
    TJsonDocument Contacts;
    // The contact list arrives as a JSON string inside the reply and is parsed on its own.
    ASSERT_TRUE(Contacts.ParseObject(Reply->Str(u"userlist")));
    QStringList Seen;
    for (const TJsonValue C : Contacts.Root()[u"userlist"]) {
        Seen << C.GetString(u"userid");
        EXPECT_EQ(C.GetBool(u"isonline"), C.GetString(u"userid") == QLatin1String("kefu01"));
    }
    EXPECT_EQ(Seen, QStringList({"kefu01", "kefu02", "guwen01"}));

    Client.Send(PN_FriendList, WireClient::Obj({{"userid", "kehu01"}}));
    const auto List = Client.WaitFor(PN_FriendList);
    ASSERT_TRUE(List);
    // A friend-list request returns exactly the string the login reply carried.
    EXPECT_EQ(List->Str(u"friendlist"), Reply->Str(u"userlist"));
}

TEST_F(TDevAccountServiceTest, AMicroblogPairIsKeptForTheSendersOwnAccountOnly)
{
    WireClient& Client = Connect("zhuanjia01");
    // The request names another account, but the pair is stored on the sender's account.
    Client.Send(PN_UpdateOauthToken, WireClient::Obj({{"userid", "zhuanjia02"},
                                                      {"oauth_token", "tok"},
                                                      {"oauth_token_secret", "sec"}}));
    // The message is handled asynchronously, so the test polls the stored data for up to 10
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Server->Data().FindAccount("zhuanjia01")->OauthToken == "tok"; }, 10000));
    EXPECT_EQ(Server->Data().FindAccount("zhuanjia01")->OauthTokenSecret, QStringLiteral("sec"));
    EXPECT_TRUE(Server->Data().FindAccount("zhuanjia02")->OauthToken.isEmpty());
}

TEST_F(TDevAccountServiceTest, OnlyHeartbeatAndLoginAreServedBeforeLogin)
{
    WireClient& Client = Connect();
    // Of three requests from a connection that has not logged in, only the last one, the
    // heartbeat, gets an answer.
    Client.Send(PN_FriendList, WireClient::Obj({{"userid", "kehu01"}}));
    Client.Send(PN_Connect, WireClient::Obj({{"userid", "kehu01"}}));
    Client.Send(PN_Heartbeat, WireClient::Obj({{"userid", "kehu01"}}));
    const auto Beat = Client.WaitFor(PN_Heartbeat);
    ASSERT_TRUE(Beat);
    EXPECT_EQ(Beat->Str(u"datetime").size(), 19);
    EXPECT_FALSE(Client.Hears(PN_FriendList, 300));
    // A zero wait is enough here because the check before it already waited 300 ms.
    EXPECT_FALSE(Client.Hears(PN_Connect, 0));
}

TEST_F(TDevAccountServiceTest, MalformedInputIsDroppedAndAFloodWithoutZeroByteIsCutOff)
{
    WireClient& Client = Connect("kehu01");
    WireClient& Bystander = Connect("kehu02");
    // Text that is not JSON, a frame whose data is broken JSON and a frame with an unknown
    // protocol number are each dropped without closing the connection, as the answered heartbeat
    // shows.
    Client.SendRaw(QByteArray("not json at all") + '\0');
    Client.SendRaw(QByteArray(R"({"protocol":10000,"data":"{broken","version":48})") + '\0');
    Client.SendRaw(QByteArray(R"({"protocol":99999,"data":"{}","version":48})") + '\0');
    Client.Send(PN_Heartbeat, WireClient::Obj({{"userid", "kehu01"}}));
    const auto Beat = Client.WaitFor(PN_Heartbeat);
    ASSERT_TRUE(Beat);
    EXPECT_FALSE(Client.Hears(PN_Heartbeat, 200)); // the broken one was not answered

    // Five MiB with no zero byte never completes a frame; the server must close this connection
    // while the other logged-in client keeps being served.
    Client.SendRaw(QByteArray(5 * 1024 * 1024, 'x'));
    EXPECT_TRUE(Client.WaitClosed(30000));
    Bystander.Send(PN_Heartbeat, WireClient::Obj({{"userid", "kehu02"}}));
    EXPECT_TRUE(Bystander.WaitFor(PN_Heartbeat));
}

TEST_F(TDevAccountServiceTest, PresenceReachesOnlyThoseWhoListTheUser)
{
    WireClient& Advisor = Connect("guwen01");      // kehu01's advisor
    WireClient& OtherCustomer = Connect("kehu02"); // also guwen01's, but not kehu01's contact
    // kehu02's login already produced a state message for the advisor; consuming it leaves
    // kehu01's as the next one.
    ASSERT_TRUE(Advisor.WaitFor(PN_UserState));
    WireClient& Customer = Connect("kehu01");

    const auto Online = Advisor.WaitFor(PN_UserState);
    ASSERT_TRUE(Online);
    EXPECT_EQ(Online->Str(u"userid"), QStringLiteral("kehu01"));
    EXPECT_EQ(Online->Str(u"username"), QStringLiteral("VIP会员张小明"));
    EXPECT_TRUE(Online->Bool(u"isonline"));
    EXPECT_EQ(Online->Int(u"usertype"), 1);

    Server->DropUser("kehu01");
    EXPECT_TRUE(Customer.WaitClosed());
    const auto Offline = Advisor.WaitFor(PN_UserState);
    ASSERT_TRUE(Offline);
    EXPECT_EQ(Offline->Str(u"userid"), QStringLiteral("kehu01"));
    EXPECT_FALSE(Offline->Bool(u"isonline"));

    // kehu02 does not list kehu01, so it hears neither change.
    EXPECT_FALSE(OtherCustomer.Hears(PN_UserState, 300));
}

TEST_F(TDevAccountServiceTest, ForcingOffLineNeedsStaffAndAReason)
{
    WireClient& Victim = Connect("kehu02");
    WireClient& Customer = Connect("kehu01");
    WireClient& Staff = Connect("kefu01");

    // A customer may not force anyone off, and staff need a reason that is not blank; neither
    // attempt reaches the victim.
    Customer.Send(PN_DisConnectUser, WireClient::Obj({{"userid", "kehu02"}, {"reason", "x"}}));
    Staff.Send(PN_DisConnectUser, WireClient::Obj({{"userid", "kehu02"}, {"reason", "  "}}));
    EXPECT_FALSE(Victim.Hears(PN_DisConnectUser, 500));

    // The target id is matched without regard to case.
    Staff.Send(PN_DisConnectUser,
               WireClient::Obj({{"userid", "KEHU02"}, {"reason", "违反课堂纪律"}}));
    const auto Forced = Victim.WaitFor(PN_DisConnectUser);
    ASSERT_TRUE(Forced);
    EXPECT_EQ(Forced->Str(u"reason"), QStringLiteral("违反课堂纪律"));
    // The forced user first receives the reason, then its connection is closed and the account is
    // no longer online.
    EXPECT_TRUE(Victim.WaitClosed());
    EXPECT_FALSE(Server->IsOnline("kehu02"));
}

TEST_F(TDevAccountServiceTest, TalkReachesBothSidesUnderTheSendersRealIdentity)
{
    WireClient& Customer = Connect("kehu01");
    WireClient& Staff = Connect("kefu01");
    const QString Content = QStringLiteral("您好，\"请问\" a/b\\c\n第二行");
    // The claimed sender and type are false and the recipient is in upper case; the content holds
    // quotes, a backslash and a newline to check that they survive encoding.
    Customer.Send(PN_IMMessage, WireClient::Obj({{"fromuser", "admin"},
                                                 {"fromusertype", 99},
                                                 {"touser", "KEFU01"},
                                                 {"content", Content},
                                                 {"font", R"({"name":"宋体"})"},
                                                 {"imgdata", R"({"imagelist":[]})"}}));
    // Both the recipient and the sender receive the message, carrying the sender's real id and
    // type and the recipient's id in lower case.
    for (WireClient* Side : {&Staff, &Customer}) {
        const auto M = Side->WaitFor(PN_IMMessage);
        ASSERT_TRUE(M);
        EXPECT_EQ(M->Str(u"fromuser"), QStringLiteral("kehu01"));
        EXPECT_EQ(M->Int(u"fromusertype"), 1);
        EXPECT_EQ(M->Str(u"touser"), QStringLiteral("kefu01"));
        EXPECT_EQ(M->Str(u"content"), Content);
        EXPECT_EQ(M->Str(u"font"), QStringLiteral(R"({"name":"宋体"})"));
        EXPECT_FALSE(M->Str(u"createdate").isEmpty());
    }

    // The image notice is likewise rewritten to the real sender and echoed back to it.
    Customer.Send(PN_IMImageUploadEnd,
                  WireClient::Obj({{"fromuserid", "admin"},
                                   {"touserid", "kefu01"},
                                   {"md5filename", "0123456789abcdef0123456789abcdef.jpg"}}));
    const auto Image = Staff.WaitFor(PN_IMImageUploadEnd);
    ASSERT_TRUE(Image);
    EXPECT_EQ(Image->Str(u"fromuserid"), QStringLiteral("kehu01"));
    EXPECT_EQ(Image->Str(u"md5filename"), QStringLiteral("0123456789abcdef0123456789abcdef.jpg"));
    EXPECT_TRUE(Customer.WaitFor(PN_IMImageUploadEnd));
}

TEST_F(TDevAccountServiceTest, DoNotDisturbChangesOnlyTheSendersOwnState)
{
    WireClient& Staff = Connect("kefu01");
    WireClient& Expert = Connect("zhuanjia01");
    // The request names kefu01, yet only the expert's own flag is set, and the change is pushed to
    // kefu01.
    Expert.Send(PN_NoDisturb, WireClient::Obj({{"userid", "kefu01"}, {"allowdisturb", true}}));
    const auto Push = Staff.WaitFor(PN_NoDisturb);
    ASSERT_TRUE(Push);
    EXPECT_EQ(Push->Str(u"userid"), QStringLiteral("zhuanjia01"));
    EXPECT_TRUE(Push->Bool(u"allowdisturb"));
    EXPECT_TRUE(Server->Data().FindAccount("zhuanjia01")->NoDisturb);
    EXPECT_FALSE(Server->Data().FindAccount("kefu01")->NoDisturb);
}

} // namespace
} // namespace quillon::test
