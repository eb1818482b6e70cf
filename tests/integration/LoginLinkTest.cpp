/*
 * Drives real clients against the in-process server through the login exchange and what follows
 * from it. Tests check that each refusal reaches the client as an error id, that an accepted login
 * fills the account fields and delivers the contact list, that contacts see each other go online
 * and offline, and that a talk message is echoed to its sender and delivered to its recipient.
 * Every check waits on the lists that ClientProbe fills as messages arrive, such as LoginReplies,
 * FriendLists, UserStates and TalkMessages, with the fixture's WaitMs as the limit.
 */
#include "LinkFixture.h"

#include "core/json/TJsonReader.h"

namespace quillon::test {
namespace {

// Adds no members; it exists so these tests are reported under their own suite name.
class LoginLinkTest : public LinkFixture
{
};

TEST_F(LoginLinkTest, EachRefusalReachesTheClientAsItsErrorId)
{
    // kehu02 must already be online for the first case to be refused with id 1.
    ASSERT_TRUE(LoggedIn("kehu02"));
    const std::pair<const char*, int> Cases[] = {
        {"kehu02", 1}, // already online
        {"kehu05", 1}, // marked as logged in elsewhere
        {"nobody", 5},
        {"kehu04", 6},
    };
    QList<ClientProbe*> Refused;
    // Each case uses a fresh client and waits for its first login reply. The test expects exactly
    // one reply carrying the listed id; for example, "nobody" must give {5}.
    for (const auto& [User, ErrorId] : Cases) {
        ClientProbe& Client = NewClient();
        Client.Login(User);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Client.LoginReplies.isEmpty(); }, WaitMs))
            << User;
        EXPECT_EQ(Client.LoginReplies, QList<int>{ErrorId}) << User;
        Refused << &Client;
    }
    // A refused login asks for no contact list and leaves the account data alone, but the
    // heartbeat runs from the first reply on.
    QTest::qWait(500);
    for (ClientProbe* Client : Refused) {
        EXPECT_TRUE(Client->FriendLists.isEmpty());
        EXPECT_TRUE(Client->Client().MeInfo().NickName.isEmpty());
        EXPECT_TRUE(Client->Client().HeartbeatActive());
    }

    ClientProbe& Wrong = NewClient();
    Wrong.Login("kehu01", "wrong");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Wrong.LoginReplies.isEmpty(); }, WaitMs));
    EXPECT_EQ(Wrong.LoginReplies, QList<int>{5});

    Server->SetMinClientVersion(49); // the client speaks 48
    ClientProbe& Old = NewClient();
    Old.Login("kehu01");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Old.LoginReplies.isEmpty(); }, WaitMs));
    EXPECT_EQ(Old.LoginReplies, QList<int>{4});
}

TEST_F(LoginLinkTest, AcceptedLoginFillsTheAccountAndBringsTheContactList)
{
    // kefu01 logs in first so that, in kehu01's contact list, it is the only contact marked
    // online.
    ASSERT_TRUE(LoggedIn("kefu01"));
    ClientProbe* Client = LoggedIn("kehu01");
    ASSERT_TRUE(Client);
    const TMeInfo& Me = Client->Client().MeInfo();
    EXPECT_EQ(Me.NickName, QStringLiteral("VIP会员张小明"));
    EXPECT_EQ(Me.UserType, 1);
    EXPECT_TRUE(Me.IBTeach);
    EXPECT_EQ(Me.DeptName, QStringLiteral("上海营业部"));
    EXPECT_EQ(Me.Belong, QStringLiteral("0101,0200"));
    EXPECT_EQ(Me.OnlineTime, 600.0);
    EXPECT_EQ(Me.PhoneMesCount, 20);
    // These values come from the sample data the fixture loads, not from the demo script's
    // settings.
    EXPECT_EQ(Client->Client().FtpPort(), 2121);
    EXPECT_EQ(Client->Client().FtpRootDir(), QStringLiteral("/"));
    EXPECT_EQ(Client->Client().ImageWebRoot(), QStringLiteral("http://127.0.0.1:8081/images/"));
    EXPECT_EQ(Client->Client().deptnotice(),
              QStringLiteral("<p>上海营业部：本周五晚八点举办黄金投资讲座。</p>"));

    TJsonDocument Contacts;
    // Only the first contact-list message is parsed; its "userlist" array gives one entry per
    // contact.
    ASSERT_TRUE(Contacts.ParseObject(Client->FriendLists.first()));
    QStringList Online;
    for (const TJsonValue C : Contacts.Root()[u"userlist"])
        if (C.GetBool(u"isonline"))
            Online << C.GetString(u"nickname");
    EXPECT_EQ(Online, QStringList{QStringLiteral("客服小美")});
}

TEST_F(LoginLinkTest, ContactsSeeEachOtherComeAndGo)
{
    ClientProbe* Advisor = LoggedIn("guwen01");
    ASSERT_TRUE(Advisor);
    ClientProbe* Customer = LoggedIn("kehu01");
    ASSERT_TRUE(Customer);
    // The advisor is online before the customer, so the first state change it receives is the
    // customer coming online.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Advisor->UserStates.isEmpty(); }, WaitMs));
    EXPECT_EQ(Advisor->UserStates.first().UserID, QStringLiteral("kehu01"));
    EXPECT_EQ(Advisor->UserStates.first().NickName, QStringLiteral("VIP会员张小明"));
    EXPECT_EQ(Advisor->UserStates.first().UserType, 1);
    EXPECT_TRUE(Advisor->UserStates.first().IsOnline);

    // Dropping the link must produce a second state change for the advisor, this time with
    // IsOnline false.
    Customer->Client().DisConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Advisor->UserStates.size() == 2; }, WaitMs));
    EXPECT_FALSE(Advisor->UserStates.last().IsOnline);
}

TEST_F(LoginLinkTest, TalkIsEchoedToTheSenderAndDeliveredToTheContact)
{
    ClientProbe* Staff = LoggedIn("kefu01");
    ASSERT_TRUE(Staff);
    ClientProbe* Customer = LoggedIn("kehu01");
    ASSERT_TRUE(Customer);
    TMessageItem Item;
    Item.ToUser = "kefu01";
    Item.TouserType = 3;
    // The content mixes quotes, a slash, a backslash and a newline, so any escaping applied in
    // transit must be undone exactly for the equality checks below to pass.
    Item.Content = QStringLiteral("请问 \"黄金\" 1/2\\仓位\n怎么看？");
    Item.FontString = R"({"name":"宋体","size":10})";
    Item.ImgData = R"({"imagelist":[{"filename":"0123456789abcdef0123456789abcdef.jpg"}]})";
    Customer->Client().SendIMMessage(Item);
    // The sender receives its own message back in the same form as the recipient, so both sides
    // are held to the same checks.
    for (ClientProbe* Side : {Staff, Customer}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Side->TalkMessages.isEmpty(); }, WaitMs));
        const TMessageItem& Got = Side->TalkMessages.first();
        EXPECT_EQ(Got.FromUser, QStringLiteral("kehu01"));
        EXPECT_EQ(Got.FromNickName, QStringLiteral("VIP会员张小明"));
        EXPECT_EQ(Got.ToUser, QStringLiteral("kefu01"));
        EXPECT_EQ(Got.Content, Item.Content);
        EXPECT_EQ(Got.FontString, Item.FontString);
        EXPECT_EQ(Got.ImgData, Item.ImgData);
    }
}

} // namespace
} // namespace quillon::test
