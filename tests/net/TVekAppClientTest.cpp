/*
 * Runs TVekAppClient against a local fake message server over a real socket. SetUp starts the
 * server and writes an options file pointing at its port. It loads that file into the client's
 * server settings and fills in the signed-in user. Tests then call the client's request methods
 * and read what reached the server as frames. Each frame is decoded and unpacked into a protocol
 * number and inner JSON, so the exact keys, their order and their escaping are pinned for every
 * request. Other tests cover server settings, what Login resets, the deferred share-file-list
 * request, heartbeat silence on a monotonic clock, transport events and messages split across
 * socket reads.
 */
#include "net/TVekAppClient.h"
#include "core/TIniFile.h"
#include "net/ProtocolData.h"
#include "net/TAnsiCodec.h"
#include "net/TVekClient.h"
#include "support/FakeMessageServer.h"
#include "support/TempDir.h"

#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quillon::test::FakeMessageServer;
using quillon::test::TempDir;

// Holds the protocol number and the inner JSON text unpacked from one frame.
struct Envelope
{
    int Protocol = 0;
    QString Inner;
};

// Decodes with a default-constructed codec, so the frame must be in that codec's code page. Every
// request is expected to carry version 48.
Envelope Open(const QByteArray& Frame)
{
    TAnsiCodec codec;
    Envelope envelope;
    int version = 0;
    EXPECT_TRUE(
        UnpackProtocolData(codec.Decode(Frame), envelope.Protocol, envelope.Inner, version));
    EXPECT_EQ(version, 48);
    return envelope;
}

class TVekAppClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Listen());
        Dir.write(
            QStringLiteral("TVOption.ini"),
            QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\n").arg(Server.Port()).toUtf8());
        // The settings go through the same INI loading the program uses, so the port the fake
        // server picked reaches the client.
        Client.SetServerSettings(ReadServer());
        TMeInfo& me = Client.MeInfo();
        me.UserId = QStringLiteral("u1");
        // The slash shows up as an escaped \/ in the expected request texts.
        me.UserPwd = QStringLiteral("p/w");
        me.NickName = QStringLiteral("张三");
        // UT_Advisor is what appears as usertype 4 in the expected requests.
        me.UserType = UT_Advisor;
        me.Sex = 1;
        me.Deptid = QStringLiteral("d1");
        me.IBTeach = true;
        // A 1 ms gap between sends keeps the long run of requests quick.
        Client.VekClient().SetSendIntervalMs(1);
    }

    // What the program reads from the options file as it starts.
    TServerSettings ReadServer() const
    {
        return TServerSettings::Load(TIniFile(Dir.file(QStringLiteral("TVOption.ini"))));
    }

    void LoginConnected()
    {
        // Login opens the link and sends the login frame. That frame is cleared so each test
        // counts only its own.
        Client.Login();
        ASSERT_TRUE(Server.WaitForConnection());
        ASSERT_TRUE(Server.WaitForFrames(1));
        Server.ClearFrames();
    }

    FakeMessageServer Server;
    TempDir Dir;
    TVekAppClient Client;
};

struct RequestCase
{
    const char* Name;
    std::function<void(TVekAppClient&)> Call;
    int Protocol;
    const char* Inner; // UTF-8
};

TEST_F(TVekAppClientTest, EveryRequestSendsExactlyItsKeysInOrder)
{
    LoginConnected();
    TMessageItem mes;
    mes.Deptid = QStringLiteral("d2");
    mes.RoomID = 5;
    mes.TouserType = 1;
    mes.ToUser = QStringLiteral("c1");
    mes.Content = QStringLiteral("hi\n\"x\"");
    mes.FontString = QStringLiteral("{}");
    mes.IsAlone = true;
    mes.Kuaixun = QStringLiteral("每日观察");
    mes.GoodsType = QStringLiteral("综合");
    TOrderItem order;
    order.RoomID = 5;
    order.Deptid = QStringLiteral("d2");
    order.Content = QStringLiteral("buy");
    order.FontString = QStringLiteral("f");
    order.HideString = QStringLiteral("B1");
    order.GoodsType = QStringLiteral("g");
    TPhoneMesItem phone;
    phone.ToUserList = QStringLiteral("a,b");
    phone.Content = QStringLiteral("hi");
    phone.IsOnTime = true;
    phone.SendDate = QStringLiteral("2026-01-01 10:00:00");
    TFileItem file;
    file.FileName = QStringLiteral("/home/me/docs/报告.pdf");
    // This size is above 2^32, to check that filesize is written as a full 64-bit number.
    file.FileSize = Q_INT64_C(5000000000);
    file.SaveName = QStringLiteral("md5.pdf");
    file.Mark = QStringLiteral("m");
    file.Date = QStringLiteral("2026-01-01 10:00:00");
    TMusicItem music;
    music.RoomID = 5;
    music.Deptid = QStringLiteral("d2");
    music.FileName = QStringLiteral("song.mp3");
    music.PlayType = PT_Pause;
    music.IsLoop = true;
    // SendMusicPosition takes the file name, play type, loop flag and position from this provider,
    // not from its arguments. Only the name part of the path is sent.
    Client.SetMusicStateProvider([] {
        return TMusicState{QStringLiteral("/music/a/song.mp3"), PT_Play, false, 1234};
    });

    // Cases are sent in this order, and frames must arrive in the same order with exactly these
    // keys. SendCmd sends usertype 2 although the user is an advisor. SetAssistant and KickUser
    // append a bar to the ID, and SendPhoneMessage puts the nickname and ID before the content.
    const RequestCase cases[] = {
        {"Connect", [](auto& c) { c.Connect(); }, 10001,
         R"({"userid":"u1","sex":1,"userpwd":"p\/w","usertype":4,"deptid":"d1"})"},
        {"Login", [](auto& c) { c.Login(); }, 10018, R"({"userid":"u1","userpwd":"p\/w"})"},
        {"GetFriendList", [](auto& c) { c.GetFriendList(); }, 10021, R"({"userid":"u1"})"},
        {"CreateRoom", [](auto& c) { c.CreateRoom("R", "pw", "mark", "note", "ex1", "d2"); }, 10002,
         R"({"roomname":"R","roompwd":"pw","userid":"ex1","deptid":"d2","roommark":"mark","roomnotice":"note","workuser":"u1"})"},
        {"EditRoom", [](auto& c) { c.EditRoom(5, "R", "pw", "mark", "d2", "ex1"); }, 10013,
         R"({"roomid":5,"roomname":"R","roompwd":"pw","roommark":"mark","deptid":"d2","createuser":"ex1"})"},
        {"DeleteRoom", [](auto& c) { c.DeleteRoom(5, "ex1"); }, 10003,
         R"({"roomid":5,"deptid":"d1","userid":"u1","createuser":"ex1"})"},
        {"EnterRoom", [](auto& c) { c.EnterRoom("d2", 5, "ex1", "pw", "0000", "a|b|"); }, 10005,
         R"({"userid":"u1","username":"张三","userpwd":"p\/w","usertype":4,"deptid":"d2","sex":1,"roomid":5,"roompwd":"pw","createuser":"ex1","belong":"0000","assistantlist":"a|b|"})"},
        {"ExitRoom", [](auto& c) { c.ExitRoom(5, "ex1", "d2"); }, 10012,
         R"({"userid":"u1","nickname":"张三","usertype":4,"roomid":5,"deptid":"d2","createuser":"ex1"})"},
        {"SendMes", [&](auto& c) { c.SendMes(mes); }, 10006,
         "{\"deptid\":\"d2\",\"roomid\":5,\"fromusertype\":4,\"fromuseribteach\":true,"
         "\"fromuser\":\"u1\",\"fromnickname\":\"张三\",\"tousertype\":1,\"touser\":\"c1\","
         "\"content\":\"hi\n\\\"x\\\"\",\"font\":\"{}\",\"isalone\":true,\"imgdata\":\"\","
         "\"kuaixun\":\"每日观察\",\"goodstype\":\"综合\"}"},
        {"SendCmd always as an expert", [&](auto& c) { c.SendCmd(order); }, 10007,
         R"({"roomid":5,"deptid":"d2","usertype":2,"userid":"u1","fromnickname":"张三","content":"buy","font":"f","hidestr":"B1","goodstype":"g"})"},
        {"SendNotice", [](auto& c) { c.SendNotice(5, 3, "公告"); }, 10008,
         R"({"deptid":"d1","userid":"u1","usertype":4,"roomid":5,"noticetype":3,"content":"公告"})"},
        {"SetAssistant", [](auto& c) { c.SetAssistant(5, "u2", "d2"); }, 10010,
         R"({"deptid":"d2","userid":"u2|","roomid":5})"},
        {"KickUser", [](auto& c) { c.KickUser(5, "u1", "d2"); }, 10014,
         R"({"deptid":"d2","userid":"u1|","roomid":5})"},
        {"ChangeBackList", [](auto& c) { c.ChangeBackList(5, "x|y|", "d2"); }, 10015,
         R"({"deptid":"d2","backlist":"x|y|","roomid":5})"},
        {"ChangeAssistant", [](auto& c) { c.ChangeAssistant(5, "a|", "d2"); }, 10016,
         R"({"deptid":"d2","assistant":"a|","roomid":5})"},
        {"SendImageUploadEnd", [](auto& c) { c.SendImageUploadEnd(5, "abc.jpg"); }, 10017,
         R"({"roomid":5,"md5filename":"abc.jpg"})"},
        {"SendIMImageUploadEnd", [](auto& c) { c.SendIMImageUploadEnd("c1", "abc.jpg"); }, 10022,
         R"({"fromuserid":"u1","touserid":"c1","md5filename":"abc.jpg"})"},
        {"SendIMMessage", [&](auto& c) { c.SendIMMessage(mes); }, 10019,
         "{\"fromusertype\":4,\"fromuser\":\"u1\",\"fromnickname\":\"张三\",\"tousertype\":1,"
         "\"touser\":\"c1\",\"content\":\"hi\n\\\"x\\\"\",\"font\":\"{}\",\"imgdata\":\"\"}"},
        {"SendPhoneMessage prefixes the sender", [&](auto& c) { c.SendPhoneMessage(phone); }, 10020,
         R"({"fromusertype":4,"fromuser":"u1","fromnickname":"张三","touserlist":"a,b","content":"张三[u1]:hi","isontime":true,"senddate":"2026-01-01 10:00:00"})"},
        {"SetNoDisturb", [](auto& c) { c.SetNoDisturb(true); }, 10026,
         R"({"deptid":"d1","userid":"u1","allowdisturb":true})"},
        {"DisConnectUser", [](auto& c) { c.DisConnectUser("c1", "bye"); }, 10025,
         R"({"userid":"c1","reason":"bye"})"},
        {"AddFileShare sends the name part and 64-bit size", [&](auto& c) { c.AddFileShare(file); },
         10027,
         R"({"userid":"u1","filename":"报告.pdf","filesize":5000000000,"savename":"md5.pdf","pwd":"","mark":"m","isok":false,"date":"2026-01-01 10:00:00"})"},
        {"EditFileShare", [](auto& c) { c.EditFileShare(7, "n.txt", "", "m"); }, 10028,
         R"({"userid":"u1","fileid":7,"filename":"n.txt","pwd":"","mark":"m"})"},
        {"DelFileShare", [](auto& c) { c.DelFileShare(7, "md5.pdf"); }, 10029,
         R"({"userid":"u1","savename":"md5.pdf","fileid":7})"},
        {"FileUpEnd", [](auto& c) { c.FileUpEnd(7); }, 10030, R"({"userid":"u1","fileid":7})"},
        {"GetCmdCms", [](auto& c) { c.GetCmdCms("ex1", true); }, 10032,
         R"({"expertid":"ex1","isgetcms":true})"},
        {"GetBox", [](auto& c) { c.GetBox(5, "u1"); }, 10038, R"({"roomid":5,"operid":"u1"})"},
        {"PlayMusic", [&](auto& c) { c.PlayMusic(music); }, 10035,
         R"({"roomid":5,"deptid":"d2","usertype":4,"userid":"u1","fromnickname":"张三","musicfilename":"song.mp3","musicplaytype":1,"isloop":true})"},
        {"SendMusicPosition reads the player", [](auto& c) { c.SendMusicPosition(5, "c1"); }, 10037,
         R"({"touser":"c1","roomid":5,"deptid":"d1","usertype":4,"userid":"u1","fromnickname":"张三","musicfilename":"song.mp3","musicplaytype":0,"isloop":false,"postion":1234})"},
        {"Updateoauth_token", [](auto& c) { c.Updateoauth_token("t", "s"); }, 10036,
         R"({"userid":"u1","oauth_token":"t","oauth_token_secret":"s"})"},
    };
    for (const auto& c : cases)
        c.Call(Client);
    // All requests are issued first, then the test waits until the server holds one frame per
    // case.
    ASSERT_TRUE(Server.WaitForFrames(std::size(cases)));
    const QList<QByteArray> frames = Server.Frames();
    ASSERT_EQ(frames.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Envelope envelope = Open(frames[qsizetype(i)]);
        EXPECT_EQ(envelope.Protocol, cases[i].Protocol) << cases[i].Name;
        EXPECT_EQ(envelope.Inner, QString::fromUtf8(cases[i].Inner)) << cases[i].Name;
    }
    // Updateoauth_token also stores the token pair in MeInfo.
    EXPECT_EQ(Client.MeInfo().oauth_token, QStringLiteral("t"));
    EXPECT_EQ(Client.MeInfo().oauth_token_secret, QStringLiteral("s"));
    EXPECT_EQ(Server.ConnectionCount(), 1) << "Login on a live link must not reconnect";
}

TEST_F(TVekAppClientTest, LoginUsesTheServerSettingsItWasGiven)
{
    TVekAppClient defaults;
    EXPECT_EQ(defaults.Host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults.Port(), 8821);
    defaults.MeInfo().UserId = QStringLiteral("x");
    defaults.Login();
    EXPECT_EQ(defaults.VekClient().Host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults.VekClient().Port(), 8821);
    EXPECT_EQ(defaults.VekClient().CodePage(), QByteArray("GBK"));
    defaults.DisConnect();

    Dir.write(QStringLiteral("TVOption.ini"),
              QStringLiteral("[Server]\nHost=localhost\nPort=%1\nCodePage=UTF-8\n"
                             "MaxMessageBytes=1000\n")
                  .arg(Server.Port())
                  .toUtf8());
    Client.SetServerSettings(ReadServer());
    Client.Login();
    // Login passes the code page and message cap from the settings to the transport.
    EXPECT_EQ(Client.VekClient().CodePage(), QByteArray("UTF-8"));
    EXPECT_EQ(Client.VekClient().MaxMessageBytes(), 1000);
    ASSERT_TRUE(Server.WaitForFrames(1));
    // With UTF-8 the raw bytes can be compared directly. The inner JSON is a string inside the
    // envelope, so its quotes and the already escaped slash are escaped once more.
    EXPECT_EQ(
        Server.Frames().first(),
        QByteArray(
            R"({"protocol":10018,"data":"{\"userid\":\"u1\",\"userpwd\":\"p\\\/w\"}","version":48})"));
}

TEST_F(TVekAppClientTest, ServerSettingsAreFoundWhateverTheCaseOfSectionAndKeys)
{
    // The login page writes "host"; an INI file written by hand may use any case.
    Dir.write(QStringLiteral("TVOption.ini"),
              QStringLiteral("[server]\nhost=localhost\nPORT=%1\ncodepage=UTF-8\n"
                             "maxmessagebytes=1000\n")
                  .arg(Server.Port())
                  .toUtf8());
    // A lower-case section and keys, and an upper-case PORT, still resolve.
    Client.SetServerSettings(ReadServer());
    EXPECT_EQ(Client.Host(), QStringLiteral("localhost"));
    EXPECT_EQ(Client.Port(), Server.Port());
    Client.Login();
    EXPECT_EQ(Client.VekClient().CodePage(), QByteArray("UTF-8"));
    EXPECT_EQ(Client.VekClient().MaxMessageBytes(), 1000);
    ASSERT_TRUE(Server.WaitForFrames(1));
    EXPECT_EQ(Open(Server.Frames().first()).Protocol, 10018);
}

TEST_F(TVekAppClientTest, LoginClearsTimeOutAndDropsWhatWasQueuedBefore)
{
    Client.SetIsTimeOut(true);
    // With no link this request is only queued, and Login drops it so that only the login frame
    // arrives.
    Client.GetFriendList(); // queued while no link exists
    Client.Login();
    EXPECT_FALSE(Client.IsTimeOut());
    ASSERT_TRUE(Server.WaitForFrames(1));
    // The extra wait gives any stray queued frame time to arrive before the frames are counted.
    QTest::qWait(50);
    ASSERT_EQ(Server.Frames().size(), 1);
    EXPECT_EQ(Open(Server.Frames().first()).Protocol, 10018);
}

TEST_F(TVekAppClientTest, ShareFileListRequestIsDeferredWithoutBlockingAndKeepsItsPlace)
{
    LoginConnected();
    // The list request waits 200 ms on a timer rather than a blocking sleep, so the call returns
    // at once, under 150 ms.
    Client.SetShareFileListDelayMs(200);
    QElapsedTimer timer;
    timer.start();
    Client.GetShareFileList(QStringLiteral("c1"));
    Client.GetFriendList(); // made during the pause: must not overtake the list request
    EXPECT_LT(timer.elapsed(), 150);
    ASSERT_TRUE(Server.WaitForFrames(2));
    // Both frames arrive only after the delay, list first, so the later contact-list request
    // waited behind it.
    EXPECT_GE(timer.elapsed(), 190);
    const Envelope list = Open(Server.Frames()[0]);
    EXPECT_EQ(list.Protocol, 10031);
    EXPECT_EQ(list.Inner, QStringLiteral("{\"userid\":\"c1\"}"));
    EXPECT_EQ(Open(Server.Frames()[1]).Protocol, 10021);
}

TEST_F(TVekAppClientTest, PendingShareFileListIsDroppedWhenTheLinkClosesOrALoginStarts)
{
    // Waits for the login frame, then 300 ms more, twice the 150 ms delay, so a pending list
    // request would have had time to arrive.
    const auto onlyLoginArrives = [&](const char* Step) {
        ASSERT_TRUE(Server.WaitForFrames(1)) << Step;
        QTest::qWait(300);
        for (const QByteArray& frame : Server.Frames())
            EXPECT_EQ(Open(frame).Protocol, 10018) << Step;
        Server.ClearFrames();
    };
    LoginConnected();
    Client.SetShareFileListDelayMs(150);

    Client.GetShareFileList(QStringLiteral("c1"));
    // A new Login on the live link cancels the pending list request.
    Client.Login(); // over the same connection
    onlyLoginArrives("new login");

    Client.GetShareFileList(QStringLiteral("c1"));
    Client.DisConnect();
    Client.Login();
    // Waits for the second connection, made after DisConnect closed the first.
    ASSERT_TRUE(Server.WaitForConnection(2));
    onlyLoginArrives("link closed, then a new connection");
}

TEST_F(TVekAppClientTest, HeartbeatStartsWithTheLoginReplyAndReportsSilence)
{
    QList<bool> beats;
    Client.SetOnHeartbeat([&](bool IsConnect) { beats << IsConnect; });
    // A 20 ms tick keeps the test short.
    Client.SetHeartbeatIntervalMs(20);
    LoginConnected();
    QTest::qWait(60);
    EXPECT_FALSE(Client.HeartbeatActive());
    // The heartbeat timer does not run until a login reply arrives, whatever its error code.
    EXPECT_TRUE(beats.isEmpty()) << "no heartbeat before any login reply";

    Client.DoReceiveData(PackProtocolData(10018, QStringLiteral("{\"errorid\":5}")));
    EXPECT_TRUE(Client.HeartbeatActive());

    // Silence is measured on the monotonic clock; the wall-clock stamp may say anything.
    qint64 steadyMs = 0;
    // A fake clock lets the test set the silence exactly. The check compares steady time since the
    // last message, not HeartbeatDate.
    Client.SetMonotonicClock([&] { return steadyMs; });
    struct SilenceCase
    {
        qint64 SilentMs;
        double WallClockShiftSeconds; // how far the wall clock moved meanwhile
        bool Expected;
    };
    // The cutoff is 61 seconds: 60.999 s of silence still reports true and 61.000 s reports false.
    // The wall-clock shift moves HeartbeatDate by the same amount, and the last two cases show
    // that the shift changes nothing.
    const SilenceCase cases[] = {
        {60'500, 60.5, true},
        {60'999, 60.999, true},
        {61'000, 61.0, false},
        {61'500, 61.5, false},
        {61'000, -3600, false}, // clock set back an hour: the link is still
                                // silent
        {1'000, 7200, true},    // clock set forward: one second is one second
    };
    for (const SilenceCase& c : cases) {
        // Any received envelope marks the link alive and restarts the silence count before the
        // clock is moved.
        Client.DoReceiveData(PackProtocolData(10000, QStringLiteral("{}")));
        // The stamp is kept in days, so seconds are divided by 86400; for example, 7200 s becomes
        // 1/12 of a day.
        Client.MeInfo().HeartbeatDate -= c.WallClockShiftSeconds / 86400.0;
        steadyMs += c.SilentMs;
        beats.clear();
        // Waits for the first tick after the clock moved.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !beats.isEmpty(); }, 15000));
        EXPECT_EQ(beats.first(), c.Expected) << c.SilentMs << " ms of silence";
    }
    // Each tick also sends a heartbeat request.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QByteArray& frame : Server.Frames()) {
                if (frame.startsWith("{\"protocol\":10000,"))
                    return true;
            }
            return false;
        },
        15000));
    const QList<QByteArray> frames = Server.Frames();
    const auto beat = std::find_if(frames.begin(), frames.end(), [](const QByteArray& f) {
        return f.startsWith("{\"protocol\":10000,");
    });
    // The heartbeat request carries deptid, userid and the local time in yyyy-MM-dd hh:mm:ss form.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(
                R"(^\{"deptid":"d1","userid":"u1","datetime":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"\}$)"))
            .match(Open(*beat).Inner)
            .hasMatch())
        << Open(*beat).Inner.toStdString();
}

TEST_F(TVekAppClientTest, HeartbeatReportsFalseWhenTheLinkIsDownEvenIfRecent)
{
    QList<bool> beats;
    Client.SetOnHeartbeat([&](bool IsConnect) { beats << IsConnect; });
    Client.SetHeartbeatIntervalMs(20);
    // No link was opened, so the next tick reports false even though a reply was just received.
    Client.DoReceiveData(PackProtocolData(10018, QStringLiteral("{\"errorid\":5}")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !beats.isEmpty(); }, 15000));
    EXPECT_FALSE(beats.first());
}

TEST_F(TVekAppClientTest, ConnectRefusedOkFalseDisconnectsWithoutAHandler)
{
    LoginConnected();
    ASSERT_TRUE(Client.VekClient().Connected());
    // ok false in the connect reply makes the client drop the link by itself, with no handler set.
    Client.DoReceiveData(PackProtocolData(10001, QStringLiteral("{\"ok\":false}")));
    EXPECT_FALSE(Client.VekClient().Connected());
    EXPECT_TRUE(Server.WaitForClientGone());
}

TEST_F(TVekAppClientTest, TransportEventsReachTheClientsEvents)
{
    QList<bool> connects;
    int disconnects = 0;
    Client.SetOnConnect([&](bool IsOk) { connects << IsOk; });
    Client.SetOnDisConnect([&] { ++disconnects; });
    LoginConnected();
    // A close from the server's side raises OnDisConnect only, not a failed connect.
    Server.CloseClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disconnects == 1; }, 15000));
    EXPECT_TRUE(connects.isEmpty());

    Server.StopListening();
    Client.Login();
    // With nothing listening, Login's connection attempt reports false once, and no further
    // disconnect is raised because no link was up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connects.isEmpty(); }, 15000));
    EXPECT_EQ(connects, QList<bool>({false}));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(TVekAppClientTest, ServerMessagesAreDispatchedEndToEnd)
{
    QStringList contents;
    Client.SetOnRecMes([&](TMessageItem& Item) { contents << Item.Content; });
    LoginConnected();
    TAnsiCodec codec;
    const QByteArray one = codec.Encode(
        PackProtocolData(10006, QStringLiteral("{\"roomid\":1,\"content\":\"第一\"}")));
    const QByteArray two = codec.Encode(
        PackProtocolData(10006, QStringLiteral("{\"roomid\":1,\"content\":\"第二\"}")));
    // The first write holds one whole message, its zero and the first 5 bytes of the next; the
    // rest comes in a later write, so the client has to buffer across reads.
    Server.SendRaw(one + QByteArray(1, '\0') + two.left(5));
    Server.SendRaw(two.mid(5) + QByteArray(1, '\0'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return contents.size() == 2; }, 15000));
    EXPECT_EQ(contents, QStringList({"第一", "第二"}));
}

} // namespace
