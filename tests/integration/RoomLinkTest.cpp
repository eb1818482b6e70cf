/*
 * Runs clients against the loopback development server set up by LinkFixture and checks the room
 * protocol end to end. It covers the room list and its fields, entering and leaving with member
 * counts and refusal reasons, leave requests flushed before disconnecting, messages that survive
 * escaping and the code page, posts replayed to late entrants, and image and notice broadcasts.
 * Each test gets logged-in ClientProbe objects from the fixture (LoggedIn, InRoom) and polls their
 * recorded lists with QTest::qWaitFor for up to WaitMs, because replies arrive later through the
 * event loop. Message builds one filled item, so the tests only vary its content.
 */
#include "LinkFixture.h"

#include "core/json/TJsonReader.h"
#include "devserver/TDevRoomService.h"
#include "net/ProtocolData.h"
#include "net/ProtocolNumbers.h"

#include <optional>

namespace quillon::test {
namespace {

class RoomLinkTest : public LinkFixture
{
protected:
    // Builds a message for room 1 of department D01 with a fixed font, an empty image list and
    // fixed category fields. The font text is the reference that received messages are compared
    // against through Message({}).FontString, so changing it changes what every echo check
    // expects.
    static TMessageItem Message(const QString& Content)
    {
        TMessageItem Item;
        Item.RoomID = 1;
        Item.Deptid = "D01";
        Item.Content = Content;
        // A raw string keeps the JSON quotes unescaped, and the received FontString must equal
        // this text byte for byte.
        Item.FontString = R"({"name":"宋体","size":12,"color":255,"bold":true})";
        Item.ImgData = R"({"imagelist":[]})";
        Item.Kuaixun = QStringLiteral("每日观察");
        Item.GoodsType = QStringLiteral("综合");
        return Item;
    }
};

TEST_F(RoomLinkTest, RoomListArrivesWithItsFields)
{
    ClientProbe* Client = LoggedIn("kehu01");
    ASSERT_TRUE(Client);
    Client->Client().Connect();
    // Waits for all three rooms, not just the first one, before reading fields by index.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Client->Rooms.size() == 3; }, WaitMs));
    // Expects exactly one successful connect event; a second event or a false one would mean the
    // link dropped or failed.
    EXPECT_EQ(Client->ConnectEvents, QList<bool>{true});
    const TRoomItem& Gold = Client->Rooms[0];
    EXPECT_EQ(Gold.RoomName, QStringLiteral("【期货】王金山黄金课堂"));
    EXPECT_EQ(Gold.NickName, QStringLiteral("王金山"));
    // BackList holds user IDs, each followed by '|'. kehu03 is listed here, and it is the user
    // refused entry to room 1 in the next test.
    EXPECT_EQ(Gold.BackList, QStringLiteral("kehu03|"));
    EXPECT_TRUE(Gold.IsHaveCourse());
    EXPECT_FALSE(Gold.NeedPwd);
    // The room at index 1 needs a password, but the password itself reaches the client empty.
    EXPECT_TRUE(Client->Rooms[1].NeedPwd);
    EXPECT_TRUE(Client->Rooms[1].RoomPwd.isEmpty());
}

TEST_F(RoomLinkTest, EnteringIsSeenByMembersWithCountsAndRefusalsCarryTheReason)
{
    ClientProbe* First = InRoom("kehu01", 1);
    ASSERT_TRUE(First);
    ClientProbe* Second = InRoom("kehu02", 1);
    ASSERT_TRUE(Second);
    // The first member sees two entry events, its own and then kehu02's, and the second one's
    // UserCount of 2 counts both members.
    ASSERT_TRUE(QTest::qWaitFor([&] { return First->Entries.size() == 2; }, WaitMs));
    EXPECT_EQ(First->Entries[1].UserID, QStringLiteral("kehu02"));
    EXPECT_EQ(First->Entries[1].UserCount, 2);
    // The entrant's own entry event carries the room notice.
    EXPECT_EQ(Second->Entries.last().Notice,
              QStringLiteral("<p>今晚九点讲解黄金走势，欢迎准时参加。</p>"));
    TJsonDocument Members;
    // The member list arrives as JSON text, and its userlist array must hold both members.
    ASSERT_TRUE(Members.ParseObject(Second->MemberLists.last()));
    EXPECT_EQ(Members.Root()[u"userlist"].Size(), 2);

    ClientProbe* Barred = LoggedIn("kehu03");
    ASSERT_TRUE(Barred);
    // Enters with EnterRoom directly rather than InRoom, so the refused entry event can be read.
    // kehu03 is on room 1's BackList, so IsOk is false and Info carries the blacklist reason.
    Barred->Client().EnterRoom("D01", 1, "zhuanjia01", {}, "0101", {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Barred->Entries.isEmpty(); }, WaitMs));
    EXPECT_FALSE(Barred->Entries[0].IsOk);
    EXPECT_EQ(Barred->Entries[0].Info, QStringLiteral("您已经被加入该专家课堂的黑名单了！"));

    Second->Client().ExitRoom(1, "zhuanjia01", "D01");
    // Reads the server's own member list for the room rather than waiting for a client event, and
    // expects only kehu01 to remain after the exit.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Server->Rooms().MembersOf(*Server->Data().FindRoom("D01", 1)) ==
                   QStringList{"kehu01"};
        },
        WaitMs));
}

// Closing down leaves every room: the leave requests queued just before the link closes are
// written at the usual pace and all reach the server.
TEST_F(RoomLinkTest, EveryLeaveRequestQueuedBeforeClosingReachesTheServer)
{
    ClientProbe* Client = InRoom("kehu01", 1);
    ASSERT_TRUE(Client);
    // The client joins a second room, so there are two leave requests to send.
    ASSERT_TRUE(Client->EnterRoom(2, QStringLiteral("room123")));
    QList<int> LeftRooms;
    // Context owns the connection below, so the connection is dropped when Context is destroyed at
    // the end of the test, before LeftRooms and the other captured locals go away.
    QObject Context;
    QObject::connect(Server.get(), &TDevServer::Trace, &Context, [&](const QString& Line) {
        if (!Line.startsWith(QLatin1String("recv ")))
            return;
        int Protocol = 0;
        int Version = 0;
        QString Inner;
        TJsonDocument Doc;
        // A received frame is traced as "recv", a field and then the packed envelope. Section 2 of
        // the space-split line is that envelope; only PN_ExitRoom frames whose body parses are
        // kept, and each adds its roomid.
        if (UnpackProtocolData(Line.section(QLatin1Char(' '), 2), Protocol, Inner, Version) &&
            Protocol == PN_ExitRoom && Doc.ParseObject(Inner))
            LeftRooms << Doc.Root().GetInt(u"roomid");
    });
    Client->Client().ExitRoom(1, "zhuanjia01", "D01");
    Client->Client().ExitRoom(2, "zhuanjia02", "D01");
    std::optional<bool> AllSent;
    // Disconnecting only inside the flush callback keeps the order that closing needs: both queued
    // leave requests are written before the link closes, and disconnecting right after ExitRoom
    // would not wait for them.
    Client->Client().FlushSendQueue(TVekAppClient::DefaultFlushTimeoutMs, [&](bool Sent) {
        AllSent = Sent;
        Client->Client().DisConnect();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return AllSent.has_value(); }, WaitMs));
    // A false value here would mean the flush ended before the queue drained.
    EXPECT_TRUE(*AllSent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LeftRooms.size() == 2; }, WaitMs)) << LeftRooms.size();
    // The requests must arrive in the order they were queued, room 1 and then room 2.
    EXPECT_EQ(LeftRooms, (QList<int>{1, 2}));
}

TEST_F(RoomLinkTest, MessageWithChineseAndEveryEscapedCharacterComesBackUnchanged)
{
    ClientProbe* Sender = InRoom("kehu01", 1);
    ASSERT_TRUE(Sender);
    ClientProbe* Member = InRoom("zhuanjia01", 1);
    ASSERT_TRUE(Member);
    // The four characters the writer escapes, raw control characters it must not, and text
    // outside ASCII that must survive the code page.
    const QString Content = QStringLiteral("行情\"引号\" 斜杠/ 反斜杠\\ 空") + QChar(0) +
                            QStringLiteral("字符\n换行\t制表\r回车 [face:01.gif] ￥€한");
    // The sender also receives its own message, so both probes are checked the same way.
    Sender->Client().SendMes(Message(Content));
    for (ClientProbe* Client : {Sender, Member}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Client->RoomMessages.isEmpty(); }, WaitMs));
        const TMessageItem& Got = Client->RoomMessages.first();
        // GBK has no Hangul; the code page's "?" stands in for it on the wire.
        EXPECT_EQ(Got.Content, QString(Content).replace(QStringLiteral("한"), "?"));
        EXPECT_EQ(Got.FromUser, QStringLiteral("kehu01"));
        // The sender's nickname, type and the IBTeach flag were not set in the item that was sent,
        // so the server fills them from its data for kehu01.
        EXPECT_EQ(Got.FromNickName, QStringLiteral("VIP会员张小明"));
        EXPECT_EQ(Got.FromUserType, 1);
        EXPECT_TRUE(Got.FromUserIBTeach);
        EXPECT_EQ(Got.FontString, Message({}).FontString);
        EXPECT_FALSE(Got.IsHistory);
        EXPECT_FALSE(Got.CreateDate.isEmpty());
    }
}

TEST_F(RoomLinkTest, BothEndsOnAnotherCodePageCarryWhatGbkCannot)
{
    // Replaces the fixture's server with one using UTF-8. The client made after it then carries
    // the Hangul that the GBK test above turns into '?'.
    ASSERT_TRUE(StartServer("UTF-8"));
    ClientProbe* Client = InRoom("kehu01", 1);
    ASSERT_TRUE(Client);
    Client->Client().SendMes(Message(QStringLiteral("한국어 €")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Client->RoomMessages.isEmpty(); }, WaitMs));
    EXPECT_EQ(Client->RoomMessages[0].Content, QStringLiteral("한국어 €"));
}

TEST_F(RoomLinkTest, EntrantSeesEarlierPostsMarkedAsHistory)
{
    ClientProbe* Expert = InRoom("zhuanjia01", 1);
    ASSERT_TRUE(Expert);
    Expert->Client().SendMes(Message(QStringLiteral("早盘观点")));
    TOrderItem Order;
    Order.RoomID = 1;
    Order.Deptid = "D01";
    Order.Content = QStringLiteral("黄金 1950 多");
    Order.HideString = QStringLiteral("交易品种代码=au,合约=2406");
    Expert->Client().SendCmd(Order);
    // Waits for the order to come back to the expert, so both posts are on the server before the
    // late user enters.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Expert->Instructions.isEmpty(); }, WaitMs));

    ClientProbe* Late = InRoom("kehu02", 1);
    ASSERT_TRUE(Late);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !Late->RoomMessages.isEmpty() && !Late->Instructions.isEmpty(); }, WaitMs));
    // Both replayed posts are flagged IsHistory, unlike the live messages in the tests above.
    EXPECT_TRUE(Late->RoomMessages[0].IsHistory);
    EXPECT_EQ(Late->RoomMessages[0].Content, QStringLiteral("早盘观点"));
    const TOrderItem& Got = Late->Instructions[0];
    EXPECT_TRUE(Got.IsHistory);
    EXPECT_EQ(Got.HideString, Order.HideString);
    EXPECT_EQ(Got.FromUser, QStringLiteral("zhuanjia01"));
    // The replayed order keeps its sender ID and HideString, but arrives with an empty nickname
    // and FromUserType 0; the test fixes these values as they are.
    EXPECT_TRUE(Got.FromNickName.isEmpty());
    EXPECT_EQ(Got.FromUserType, 0);
}

TEST_F(RoomLinkTest, PictureArrivalAndNoticesReachTheRoom)
{
    ClientProbe* Expert = InRoom("zhuanjia01", 1);
    ASSERT_TRUE(Expert);
    ClientProbe* Customer = InRoom("kehu01", 1);
    ASSERT_TRUE(Customer);
    QList<std::pair<int, QString>> Notices;
    // Records only the type and the content of each notice; the first argument is ignored.
    Customer->Client().SetOnRecNotice([&](int, int Type, const QString& Content) {
        Notices << std::pair{Type, Content};
    });
    // The file name is 32 hex digits plus ".png", and the customer must get it in ImagesReady
    // unchanged.
    Expert->Client().SendImageUploadEnd(1, "0123456789abcdef0123456789abcdef.png");
    Expert->Client().SendNotice(1, 2, QStringLiteral("<b>今晚课程取消</b>"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !Customer->ImagesReady.isEmpty() && !Notices.isEmpty(); }, WaitMs));
    EXPECT_EQ(Customer->ImagesReady[0], QStringLiteral("0123456789abcdef0123456789abcdef.png"));
    EXPECT_EQ(Notices[0], (std::pair{2, QStringLiteral("<b>今晚课程取消</b>")}));
}

} // namespace
} // namespace quillon::test
