#include "net/TVekClient.h"
#include "net/TAnsiCodec.h"
#include "support/FakeMessageServer.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using quillon::test::FakeMessageServer;

// Collects what the transport reports.
struct ClientProbe
{
    // Registers one handler for each client event. Tests that later install their own success
    // handler stop Received from filling unless the new handler appends to it.
    explicit ClientProbe(TVekClient& Client)
    {
        Client.SetOnReceiveDataSuccessEvent([this](const QString& Data) { Received << Data; });
        Client.SetOnConnectEvent([this](bool Connected) { ConnectEvents << Connected; });
        Client.SetOnDisConnectEvent([this] { ++DisConnects; });
        Client.SetOnReceiveDataErrorEvent([this] { ++ReceiveErrors; });
    }
    // Messages in the order the client delivered them.
    QStringList Received;
    // The value of each connect event. In these tests it only ever holds false, from a failed
    // attempt.
    QList<bool> ConnectEvents;
    int DisConnects = 0;
    int ReceiveErrors = 0;
};

class TVekClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test at once, so no test runs without a listening server.
        ASSERT_TRUE(Server.Listen());
        Client.SetHost(QStringLiteral("127.0.0.1"));
        // The port is read after Listen, so the test uses whichever port the server got.
        Client.SetPort(Server.Port());
    }

    // Waits for both sides, at most 15 s each: the server accepting, and the client reporting
    // Connected().
    void ConnectClient()
    {
        Client.Connect();
        ASSERT_TRUE(Server.WaitForConnection());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Client.Connected(); }, 15000));
    }

    FakeMessageServer Server;
    TVekClient Client;
    ClientProbe Probe{Client};
    TAnsiCodec Codec;
};

// A message ends at a zero byte. The client must hand over only whole messages, in order, however
// the bytes are split across reads.
TEST_F(TVekClientTest, DeliversMergedAndSplitMessagesWholeAndInOrder)
{
    ConnectClient();
    // The length is given explicitly because the literal holds NULs. The 20 bytes are 7+1 and 7+1
    // for two whole messages, plus the 4-byte fragment {"n".
    Server.SendRaw(QByteArray("{\"n\":1}\0{\"n\":2}\0{\"n\"", 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe.Received.size() == 2; }, 15000));
    // Makes the fragment {"n":3, which is still unterminated.
    Server.SendRaw(":3");
    QTest::qWait(50);
    EXPECT_EQ(Probe.Received.size(), 2) << "a partial message must not be delivered";
    Server.SendRaw(QByteArray("}\0", 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe.Received.size() == 3; }, 15000));
    EXPECT_EQ(Probe.Received, QStringList({"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"}));
}

TEST_F(TVekClientTest, ChineseTextCrossesTheLinkUnchangedInBothDirections)
{
    ConnectClient();
    // Non-ASCII text checks that the wire bytes are exactly what TAnsiCodec produces, in both
    // directions.
    const QString text = QStringLiteral("{\"content\":\"专家课堂：今日观察\"}");
    Client.SendData(text);
    ASSERT_TRUE(Server.WaitForFrames(1));
    EXPECT_EQ(Server.Frames().first(), Codec.Encode(text));
    Server.SendFrame(Codec.Encode(text));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe.Received.size() == 1; }, 15000));
    EXPECT_EQ(Probe.Received.first(), text);
}

TEST_F(TVekClientTest, MessagesQueuedWhileConnectingAreSentInOrderOnceConnected)
{
    // Connect is not awaited, so all three sends arrive before the link is up and must be held in
    // the queue.
    Client.Connect();
    Client.SendData(QStringLiteral("first"));
    Client.SendData(QStringLiteral("second"));
    Client.SendData(QStringLiteral("third"));
    EXPECT_EQ(Client.PendingSendCount(), 3);
    ASSERT_TRUE(Server.WaitForFrames(3));
    EXPECT_EQ(Server.Frames(), QList<QByteArray>({"first", "second", "third"}));
}

TEST_F(TVekClientTest, SendDataQueuesAndReturnsPacingOneMessagePerInterval)
{
    ConnectClient();
    // A 60 s pause keeps "b" and "c" queued for the whole test.
    Client.SetSendIntervalMs(60000);
    Client.SendData(QStringLiteral("a"));
    Client.SendData(QStringLiteral("b"));
    Client.SendData(QStringLiteral("c"));
    // The first goes out at once; the others wait for the pause after it.
    EXPECT_EQ(Client.PendingSendCount(), 2);
    ASSERT_TRUE(Server.WaitForFrames(1));
    // The extra 50 ms shows that nothing else leaves during the pause.
    QTest::qWait(50);
    EXPECT_EQ(Server.Frames(), QList<QByteArray>({"a"}));
    EXPECT_EQ(Client.PendingSendCount(), 2);
}

TEST_F(TVekClientTest, DisConnectDropsQueuedMessages)
{
    Client.Connect();
    for (const char* text : {"one", "two", "three"})
        Client.SendData(QString::fromLatin1(text));
    // Disconnecting during the connect attempt empties the queue. It also raises no events, as the
    // checks on the probe below show.
    Client.DisConnect();
    EXPECT_FALSE(Client.Connected());
    EXPECT_EQ(Client.PendingSendCount(), 0);
    ConnectClient();
    Client.SendData(QStringLiteral("after"));
    ASSERT_TRUE(Server.WaitForFrames(1));
    // Long enough for a dropped message to show up if it were still sent late.
    QTest::qWait(150);
    EXPECT_EQ(Server.Frames(), QList<QByteArray>({"after"}));
    EXPECT_EQ(Probe.ConnectEvents, QList<bool>());
    EXPECT_EQ(Probe.DisConnects, 0);
}

TEST_F(TVekClientTest, FlushWritesTheQueueAtItsPaceAndGivesUpAtTheDeadline)
{
    // The answer of one flush: nullopt until Done ran, then AllSent; the time it took.
    struct Flushed
    {
        std::optional<bool> AllSent;
        qint64 Ms = -1;
    };
    // The answer is held in a shared_ptr so the Done callback can fill it after this lambda
    // returns. The timer is captured by value, and the copy keeps the start time.
    const auto Flush = [this](int TimeoutMs) {
        auto Answer = std::make_shared<Flushed>();
        QElapsedTimer Timer;
        Timer.start();
        Client.Flush(TimeoutMs, [Answer, Timer](bool AllSent) {
            Answer->AllSent = AllSent;
            Answer->Ms = Timer.elapsed();
        });
        EXPECT_FALSE(Answer->AllSent) << "Done never runs within the call";
        return Answer;
    };
    const auto Answered = [](const std::shared_ptr<Flushed>& Answer) {
        // Runs the event loop for up to 10 s until Done has filled in AllSent.
        return QTest::qWaitFor([&] { return Answer->AllSent.has_value(); }, 10000);
    };

    ConnectClient();
    Client.SetSendIntervalMs(40);
    for (const char* text : {"one", "two", "three"})
        Client.SendData(QString::fromLatin1(text));
    const auto All = Flush(2000);
    ASSERT_TRUE(Answered(All));
    EXPECT_TRUE(*All->AllSent);
    EXPECT_GE(All->Ms, 70) << "the pause between messages is kept";
    EXPECT_EQ(Client.PendingSendCount(), 0);
    ASSERT_TRUE(Server.WaitForFrames(3));
    EXPECT_EQ(Server.Frames(), QList<QByteArray>({"one", "two", "three"}));

    // The pause after "three"; a wait that ends on a late wake-up may not have run its
    // timer yet, and a new interval set on a running timer would restart it.
    QTest::qWait(60);
    QCoreApplication::processEvents();
    // The pause after "three" is over, so "four" leaves at once and "five" waits 60 s. The 200 ms
    // flush therefore times out with false and one message still queued.
    Client.SetSendIntervalMs(60000);
    Client.SendData(QStringLiteral("four"));
    Client.SendData(QStringLiteral("five"));
    const auto Late = Flush(200);
    ASSERT_TRUE(Answered(Late));
    EXPECT_FALSE(*Late->AllSent);
    // Answered at the flush deadline, not after the 60 s send interval.
    EXPECT_LT(Late->Ms, 5000);
    EXPECT_EQ(Client.PendingSendCount(), 1);

    // A second flush ends the first one's wait at once.
    const auto Replaced = Flush(60000);
    // Answered by its own 100 ms deadline, since "five" is still queued.
    const auto Second = Flush(100);
    ASSERT_TRUE(Answered(Replaced));
    EXPECT_FALSE(*Replaced->AllSent);
    EXPECT_LT(Replaced->Ms, 1000);
    ASSERT_TRUE(Answered(Second));

    Client.DisConnect();
    // This send is made after DisConnect, so the link is down when Flush is called.
    Client.SendData(QStringLiteral("six"));
    const auto Down = Flush(2000);
    ASSERT_TRUE(Answered(Down));
    EXPECT_FALSE(*Down->AllSent) << "nothing can leave while the link is down";
    EXPECT_LT(Down->Ms, 1000) << "answers at once rather than at the deadline";
}

// A close from the server raises one DisConnect and no connect event.
TEST_F(TVekClientTest, ServerClosingRaisesExactlyOneDisConnect)
{
    ConnectClient();
    Server.CloseClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe.DisConnects > 0; }, 15000));
    // Gives a duplicate disconnect time to arrive before counting.
    QTest::qWait(50);
    EXPECT_EQ(Probe.DisConnects, 1);
    EXPECT_TRUE(Probe.ConnectEvents.isEmpty());
    EXPECT_FALSE(Client.Connected());
}

// A failed connect is reported only through the connect event with false, never as a disconnect.
TEST_F(TVekClientTest, RefusedConnectionRaisesOneConnectEventWithFalse)
{
    Server.StopListening(); // nothing listens on that port now
    Client.Connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Probe.ConnectEvents.isEmpty(); }, 15000));
    QTest::qWait(50);
    EXPECT_EQ(Probe.ConnectEvents, QList<bool>({false}));
    EXPECT_EQ(Probe.DisConnects, 0);
    EXPECT_FALSE(Client.Connected());
}

TEST_F(TVekClientTest, AHostNameIsResolved)
{
    Client.SetHost(QStringLiteral("localhost"));
    Client.Connect();
    // localhost may resolve to ::1 first; the server listens on IPv4 only, Qt tries both.
    ASSERT_TRUE(Server.WaitForConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Client.Connected(); }, 15000));
}

TEST_F(TVekClientTest, APeerThatNeverSendsAZeroByteIsCutOffAtTheCap)
{
    // With a 64 KiB cap and 16 KiB chunks, the fifth chunk pushes the unterminated message past
    // the cap. The loop stops sending once the client has dropped the link.
    Client.SetMaxMessageBytes(64 * 1024);
    ConnectClient();
    Server.SendFrame("{\"ok\":true}");
    const QByteArray chunk(16 * 1024, 'x');
    for (int i = 0; i < 8 && Client.Connected(); ++i) {
        Server.SendRaw(chunk);
        QTest::qWait(10);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe.ReceiveErrors == 1; }, 15000));
    EXPECT_FALSE(Client.Connected());
    EXPECT_EQ(Probe.Received, QStringList({"{\"ok\":true}"}));
    // The client closes its socket, so the server sees the peer go away.
    EXPECT_TRUE(Server.WaitForClientGone());
}

// An exception from the handler becomes one receive error. The link stays up and the next message
// is still delivered.
TEST_F(TVekClientTest, AHandlerThrowingReportsAnErrorAndDeliveryGoesOn)
{
    ConnectClient();
    Client.SetOnReceiveDataSuccessEvent([this](const QString& Data) {
        Probe.Received << Data;
        if (Data == QLatin1String("bad"))
            throw std::runtime_error("handler failed");
    });
    // 9 bytes: "bad" with its terminator (4) and "good" with its terminator (5).
    Server.SendRaw(QByteArray("bad\0good\0", 9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe.Received.size() == 2; }, 15000));
    EXPECT_EQ(Probe.Received, QStringList({"bad", "good"}));
    EXPECT_EQ(Probe.ReceiveErrors, 1);
    EXPECT_TRUE(Client.Connected());
}

// Messages that arrive while a handler runs a nested event loop are held until that handler
// returns, so order stays "1", "1-done", "2", "3".
TEST_F(TVekClientTest, NestedEventLoopInAHandlerKeepsArrivalOrder)
{
    ConnectClient();
    QStringList order;
    Client.SetOnReceiveDataSuccessEvent([&](const QString& Data) {
        order << Data;
        if (Data == QLatin1String("1")) {
            // As a modal box would: the loop runs while "2" and "3" arrive.
            Server.SendRaw(QByteArray("2\0"
                                      "3\0",
                                      4));
            QTest::qWait(100);
            order << QStringLiteral("1-done");
        }
    });
    Server.SendFrame("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 4; }, 15000));
    EXPECT_EQ(order, QStringList({"1", "1-done", "2", "3"}));
}

TEST_F(TVekClientTest, AFloodWhileAHandlerIsBusyDropsTheLinkAtTheQueueCap)
{
    // Each flood frame is 4 KiB plus a terminator, so about 16 of them held back behind the busy
    // handler pass the 64 KiB cap.
    Client.SetMaxQueuedBytes(64 * 1024);
    ConnectClient();
    QStringList order;
    Client.SetOnReceiveDataSuccessEvent([&](const QString& Data) {
        // Only the first 8 characters are kept, so a delivered 4 KiB frame would show up without
        // bloating the list.
        order << Data.left(8);
        if (Data == QLatin1String("1")) {
            // As a modal box would: the loop runs while the server floods the link.
            const QByteArray frame = QByteArray(4 * 1024, 'x') + '\0';
            // Stops once the client has dropped the link; otherwise up to 64 frames, about 256
            // KiB, would be sent.
            for (int i = 0; i < 64 && Client.Connected(); ++i) {
                Server.SendRaw(frame);
                QTest::qWait(5);
            }
            order << QStringLiteral("1-done");
        }
    });
    Server.SendFrame("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.contains(QStringLiteral("1-done")); }, 15000));
    EXPECT_EQ(Probe.ReceiveErrors, 1);
    EXPECT_FALSE(Client.Connected());
    // Nothing of the flood is handed over once the link is gone.
    EXPECT_EQ(order, QStringList({"1", "1-done"}));
    EXPECT_TRUE(Server.WaitForClientGone());
}

} // namespace
