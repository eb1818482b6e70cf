/*
 * Exercises the client's connection handling against the development server through LinkFixture.
 * It covers heartbeat loss and recovery on a silent server, server-side drops, refused
 * connections, forced log-off and whole sessions relayed through a proxy that re-cuts the TCP
 * stream. Checks wait for events, then pause briefly before counting so that duplicate events
 * would be caught.
 */
#include "LinkFixture.h"

#include "devserver/TDevAccountService.h"
#include "net/TVekClient.h"
#include "support/SegmentingProxy.h"

#include <QTcpServer>

namespace quillon::test {
namespace {

class ConnectionLinkTest : public LinkFixture
{
};

TEST_F(ConnectionLinkTest, SilentServerIsReportedLostAndRecoveredWhenItAnswersAgain)
{
    ClientProbe* Client = LoggedIn("kehu01");
    ASSERT_TRUE(Client);
    // A 200 ms beat against a 2 s timeout keeps the lost-and-recovered cycle well within WaitMs.
    Client->Client().SetHeartbeatIntervalMs(200);
    Client->Client().SetHeartbeatTimeoutSeconds(2);
    // Three positive heartbeats establish a healthy baseline before the server falls silent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Client->HeartbeatEvents.size() >= 3; }, WaitMs));
    EXPECT_FALSE(Client->HeartbeatEvents.contains(false));

    Server->SetSilent(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Client->HeartbeatEvents.last() == false; }, WaitMs));
    // The socket itself stayed up: only the silence told.
    EXPECT_TRUE(Client->Client().VekClient().Connected());
    EXPECT_EQ(Client->DisConnectEvents, 0);

    Server->SetSilent(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Client->HeartbeatEvents.last() == true; }, WaitMs));
}

TEST_F(ConnectionLinkTest, ServerClosingTheLinkRaisesOneDisconnectAndNoConnectEvent)
{
    ClientProbe* Client = LoggedIn("kehu01");
    ASSERT_TRUE(Client);
    // DropUser reports how many links it closed; one is expected for a single login.
    EXPECT_EQ(Server->DropUser("kehu01"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Client->DisConnectEvents > 0; }, WaitMs));
    // The extra 300 ms gives any second disconnect event time to show up before counting.
    QTest::qWait(300);
    EXPECT_EQ(Client->DisConnectEvents, 1);
    EXPECT_TRUE(Client->ConnectEvents.isEmpty());
    EXPECT_FALSE(Client->Client().VekClient().Connected());

    // The account is free again, so the client can log straight back in.
    Client->FriendLists.clear();
    Client->LoginReplies.clear();
    EXPECT_TRUE(Client->LoginAndWait("kehu01"));
}

TEST_F(ConnectionLinkTest, RefusedConnectionRaisesOneFailedConnectEvent)
{
    quint16 ClosedPort = 0;
    {
        QTcpServer Probe;
        ASSERT_TRUE(Probe.listen(QHostAddress::LocalHost, 0));
        ClosedPort = Probe.serverPort();
    }
    ClientProbe& Client = NewClient(ClosedPort);
    Client.Login("kehu01");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Client.ConnectEvents.isEmpty(); }, WaitMs));
    QTest::qWait(300);
    EXPECT_EQ(Client.ConnectEvents, QList<bool>{false});
    EXPECT_TRUE(Client.LoginReplies.isEmpty());
    EXPECT_EQ(Client.DisConnectEvents, 0);
}

TEST_F(ConnectionLinkTest, ForcedOffLineClientHearsTheReasonBeforeTheLinkCloses)
{
    ClientProbe* Victim = LoggedIn("kehu02");
    ASSERT_TRUE(Victim);
    ClientProbe* Staff = LoggedIn("kefu01");
    ASSERT_TRUE(Staff);
    // The reason must arrive before the disconnect that follows it, which is why it is checked
    // after the disconnect event.
    Staff->Client().DisConnectUser("kehu02", QStringLiteral("违反课堂纪律"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Victim->DisConnectEvents > 0; }, WaitMs));
    EXPECT_EQ(Victim->ForcedReasons, QStringList{QStringLiteral("违反课堂纪律")});
    EXPECT_FALSE(Server->IsOnline("kehu02"));
}

// Every envelope of a whole session (login, contact list, room list, entry, relay) goes
// through a relay that re-cuts the stream, in both directions.
class SegmentLinkTest : public LinkFixture,
                        public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(SegmentLinkTest, SessionWorksWhateverTheSegmentBoundaries)
{
    const auto [ChunkBytes, PaceMs] = GetParam();
    // The proxy sits between this client and the server, while Other connects through the fixture
    // directly.
    SegmentingProxy Proxy(Server->Port(), ChunkBytes, PaceMs);
    ClientProbe& Sender = NewClient(Proxy.Port());
    ASSERT_TRUE(Sender.LoginAndWait("kehu01"));
    ASSERT_TRUE(Sender.EnterRoom(1));
    ClientProbe* Other = InRoom("kehu02", 1);
    ASSERT_TRUE(Other);

    TMessageItem Item;
    Item.RoomID = 1;
    Item.Deptid = "D01";
    Item.ImgData = R"({"imagelist":[]})";
    // The texts carry quotes, a slash, a backslash, a newline and a 300-character run, which makes
    // the envelopes long enough to span many chunks.
    const QStringList Texts = {QStringLiteral("第一条"), QStringLiteral("第二条 \"/\\"),
                               QStringLiteral("第三条\n") + QString(300, QChar(0x91D1))};
    for (const QString& Text : Texts) {
        Item.Content = Text;
        Sender.Client().SendMes(Item);
    }
    // Both the sender and the other member must receive all three messages, in the order they were
    // sent.
    for (ClientProbe* Client : {&Sender, Other}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Client->RoomMessages.size() == 3; }, WaitMs));
        for (int I = 0; I < 3; ++I)
            EXPECT_EQ(Client->RoomMessages[I].Content, Texts[I]);
    }
    // The nickname the server returned at login must survive the re-cut stream unchanged.
    EXPECT_EQ(Sender.Client().MeInfo().NickName, QStringLiteral("VIP会员张小明"));
}

// Chunks of 61 bytes split every envelope over many segments, often inside a character;
// collecting for 300 ms merges the server's burst of replies into one.
INSTANTIATE_TEST_SUITE_P(SplitAndMerged, SegmentLinkTest,
                         ::testing::Values(std::pair{61, 1}, std::pair{0, 300}));

} // namespace
} // namespace quillon::test
