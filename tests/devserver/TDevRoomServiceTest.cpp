/*
 * Drives the development server's room service over real loopback sockets and checks what each
 * kind of user receives. Each test connects seeded users through the fixture's Connect and Member
 * helpers and sends inner JSON objects built by WireClient::Obj. WaitFor asserts that a reply
 * arrives, and Hears asserts that nothing with a given number arrived during a quiet period, so
 * each negative check costs that many milliseconds. Expected names, counts, passwords and the
 * blacklist come from the server's seed data, and some results are also read straight from
 * Server->Data() and Server->Rooms().
 */
#include "DevServerFixture.h"

#include "devserver/TDevBot.h"
#include "devserver/TDevRoomService.h"
#include "net/ProtocolNumbers.h"

namespace quillon::test {
namespace {

class TDevRoomServiceTest : public DevServerFixture
{
protected:
    // Fills the sender fields with a foreign identity (fromuser admin, type 99) so the tests can
    // show the server replaces them with the real session's user. ToUser together with Alone turns
    // the post into a private word.
    static QString Message(const QString& Content, const QString& ToUser = {}, bool Alone = false)
    {
        return WireClient::Obj({{"deptid", "D01"},
                                {"roomid", 1},
                                {"fromuser", "admin"},
                                {"fromnickname", "冒充者"},
                                {"fromusertype", 99},
                                {"touser", ToUser},
                                {"content", Content},
                                {"font", "{}"},
                                {"isalone", Alone},
                                {"imgdata", R"({"imagelist":[]})"},
                                {"kuaixun", "每日观察"},
                                {"goodstype", "综合"}});
    }
};

TEST_F(TDevRoomServiceTest, RoomListShowsEntryPasswordsToStaffOnly)
{
    // The first user is expected to see an empty room password for room 2 and the second the real
    // one, from the same room list.
    for (const auto& [User, Expected] : {std::pair{"kehu01", ""}, std::pair{"kefu01", "room123"}}) {
        WireClient& Client = Connect(User);
        // Registration names the user the session logged in as; the server answers PN_Connect and
        // then pushes PN_RoomList.
        Client.Send(PN_Connect, WireClient::Obj({{"userid", User}}));
        const auto Ok = Client.WaitFor(PN_Connect);
        ASSERT_TRUE(Ok);
        EXPECT_TRUE(Ok->Bool(u"ok"));
        const auto List = Client.WaitFor(PN_RoomList);
        ASSERT_TRUE(List);
        const TJsonValue Rooms = List->Root()[u"roomlist"];
        // The seed holds three rooms; only room 2 is checked, since it is the one that needs a
        // password.
        ASSERT_EQ(Rooms.Size(), 3);
        for (const TJsonValue Room : Rooms) {
            if (Room.GetInt(u"roomid") != 2)
                continue;
            EXPECT_TRUE(Room.GetBool(u"needpwd"));
            EXPECT_EQ(Room.GetString(u"roompwd"), QLatin1String(Expected)) << User;
            EXPECT_EQ(Room.GetString(u"nickname"), QStringLiteral("李德明"));
        }
    }
}

TEST_F(TDevRoomServiceTest, RegistrationForSomeoneElseIsRefused)
{
    WireClient& Client = Connect("kehu01");
    // The userid differs from the logged-in session, so the server refuses it, and no room list
    // follows within 300 ms.
    Client.Send(PN_Connect, WireClient::Obj({{"userid", "kefu01"}}));
    const auto Reply = Client.WaitFor(PN_Connect);
    ASSERT_TRUE(Reply);
    EXPECT_FALSE(Reply->Bool(u"ok"));
    EXPECT_FALSE(Client.Hears(PN_RoomList, 300));
}

// One entry attempt: the user, the room, the password typed, and the exact refusal text expected
// in the reply's info field.
struct EntryCase
{
    const char* UserId;
    int RoomID;
    const char* Password;
    const char* Refusal; // empty: admitted
};

TEST_F(TDevRoomServiceTest, EntryFollowsBlacklistPasswordAndPremiumRules)
{
    // Each case is independent because its user is dropped afterwards, so kehu02 can appear in
    // several cases. Room 9 does not exist in the seed.
    const EntryCase Cases[] = {
        {"kehu03", 1, "", "您已经被加入该专家课堂的黑名单了！"},
        {"kehu02", 1, "", ""},
        {"kehu02", 2, "", "专家课堂密码错误！"},
        {"kehu02", 2, "room123", ""},
        // Premium, but the first organisation (0101) is not the room's (0200).
        {"kehu01", 2, "", "专家课堂密码错误！"},
        {"kehu01", 3, "", ""},     // "0000" rooms are open to every premium member
        {"zhuanjia02", 2, "", ""}, // the creator
        {"guwen01", 3, "", "专家课堂密码错误！"},
        {"kefu01", 3, "", ""}, // staff
        {"kehu02", 9, "", "该专家课堂不存在！"},
    };
    for (const EntryCase& C : Cases) {
        WireClient& Client = Connect(C.UserId);
        Client.Send(
            PN_EnterRoom,
            WireClient::Obj({{"deptid", "D01"}, {"roomid", C.RoomID}, {"roompwd", C.Password}}));
        const auto Reply = Client.WaitFor(PN_EnterRoom);
        ASSERT_TRUE(Reply);
        const std::string Label = std::string(C.UserId) + " room " + std::to_string(C.RoomID);
        // ok must be true exactly when Refusal is the empty string, and info must equal it, so an
        // admitted entry carries an empty info.
        EXPECT_EQ(Reply->Bool(u"ok"), *C.Refusal == 0) << Label;
        EXPECT_EQ(Reply->Str(u"info"), QString::fromUtf8(C.Refusal)) << Label;
        EXPECT_EQ(Reply->Int(u"roomid"), C.RoomID) << Label;
        // Dropping the user and waiting for the socket to close lets a later case reconnect the
        // same user id as a fresh session.
        Server->DropUser(C.UserId);
        Client.WaitClosed();
    }
}

TEST_F(TDevRoomServiceTest, EntryIsAnnouncedToMembersWithCountsAndMemberList)
{
    // First is inside room 1 before Second enters, so First is the one who receives the
    // announcement of Second's entry.
    WireClient& First = Member("kehu01", 1);
    WireClient& Second = Connect("zhuanjia01");
    ASSERT_TRUE(Second.Enter(1));

    const auto Seen = First.WaitFor(PN_EnterRoom);
    ASSERT_TRUE(Seen);
    EXPECT_TRUE(Seen->Bool(u"ok"));
    EXPECT_EQ(Seen->Str(u"userid"), QStringLiteral("zhuanjia01"));
    EXPECT_EQ(Seen->Str(u"username"), QStringLiteral("王金山"));
    EXPECT_EQ(Seen->Int(u"usertype"), 2);
    // usercount is 2 (First and Second). backlist carries the pipe-terminated blacklist, matching
    // the kehu03 refusal above.
    EXPECT_EQ(Seen->Int(u"usercount"), 2);
    EXPECT_EQ(Seen->Int(u"pvisits"), 1282);
    EXPECT_TRUE(Seen->Bool(u"isonline")); // the creator himself is now online
    EXPECT_EQ(Seen->Str(u"roomdeptid"), QStringLiteral("D01"));
    EXPECT_EQ(Seen->Str(u"backlist"), QStringLiteral("kehu03|"));
    EXPECT_EQ(Seen->Str(u"notice"), QStringLiteral("<p>今晚九点讲解黄金走势，欢迎准时参加。</p>"));

    // The entrant receives the member list whose data field is itself JSON text, so it is parsed a
    // second time here.
    const auto Members = Second.WaitFor(PN_RoomUserList);
    ASSERT_TRUE(Members);
    EXPECT_TRUE(Members->Bool(u"ok"));
    TJsonDocument List;
    ASSERT_TRUE(List.ParseObject(Members->Str(u"data")));
    QStringList Names;
    for (const TJsonValue U : List.Root()[u"userlist"])
        Names << U.GetString(u"userid") + ":" + U.GetString(u"username");
    EXPECT_EQ(Names, QStringList({"kehu01:VIP会员张小明", "zhuanjia01:王金山"}));
}

TEST_F(TDevRoomServiceTest, MessageReachesEveryMemberUnchangedUnderTheRealSender)
{
    WireClient& Sender = Member("kehu01", 1);
    WireClient& Other = Member("kehu02", 1);
    WireClient& Outsider = Connect("kefu01");
    // The content mixes quotes, a backslash, a slash, a newline, a tab and a face tag, to show
    // that encoding and JSON escaping round-trip it unchanged.
    const QString Content = QStringLiteral("黄金 \"多单\" 1/2 仓\\止损\n第二行\t[face:01.gif]");
    Sender.Send(PN_RoomMes, Message(Content));
    for (WireClient* Client : {&Sender, &Other}) {
        const auto M = Client->WaitFor(PN_RoomMes);
        ASSERT_TRUE(M);
        EXPECT_EQ(M->Str(u"content"), Content);
        // These sender fields come from kehu01's account on the server, not from the admin/99
        // values that Message put in the body.
        EXPECT_EQ(M->Str(u"fromuser"), QStringLiteral("kehu01"));
        EXPECT_EQ(M->Str(u"fromnickname"), QStringLiteral("VIP会员张小明"));
        EXPECT_EQ(M->Int(u"fromusertype"), 1);
        EXPECT_TRUE(M->Bool(u"fromuseribteach"));
        EXPECT_EQ(M->Str(u"kuaixun"), QStringLiteral("每日观察"));
        EXPECT_FALSE(M->Bool(u"Ishistory"));
        EXPECT_EQ(M->Str(u"createdate").size(), 19);
    }
    // Outsider is connected but not in room 1, so the broadcast must not reach it.
    EXPECT_FALSE(Outsider.Hears(PN_RoomMes, 300));

    // Someone outside the room cannot post into it.
    Outsider.Send(PN_RoomMes, Message("闯入"));
    // A post from a non-member is dropped, so Sender hears nothing for 500 ms.
    EXPECT_FALSE(Sender.Hears(PN_RoomMes, 500));
}

TEST_F(TDevRoomServiceTest, PrivateWordReachesThePairAndStaffOnlyAndIsNotReplayed)
{
    WireClient& Sender = Member("kehu01", 1);
    WireClient& Addressee = Member("kehu02", 1);
    WireClient& Staff = Member("kefu01", 1);
    WireClient& Expert = Member("zhuanjia01", 1);
    Sender.Send(PN_RoomMes, Message("悄悄话", "kehu02", true));
    // Sender, addressee and staff receive the private word; the expert in the same room must not.
    for (WireClient* Client : {&Sender, &Addressee, &Staff}) {
        const auto M = Client->WaitFor(PN_RoomMes);
        ASSERT_TRUE(M);
        EXPECT_TRUE(M->Bool(u"isalone"));
        EXPECT_EQ(M->Str(u"touser"), QStringLiteral("kehu02"));
    }
    EXPECT_FALSE(Expert.Hears(PN_RoomMes, 300));

    // Late enters after the private word was sent and must not get it replayed as history.
    WireClient& Late = Connect("guwen01");
    ASSERT_TRUE(Late.Enter(1));
    EXPECT_FALSE(Late.Hears(PN_RoomMes, 500));
}

TEST_F(TDevRoomServiceTest, EntrantGetsTheLatestPostsAsHistoryThenLiveOnes)
{
    WireClient& Expert = Member("zhuanjia01", 1);
    // Posting five more than the history holds forces the oldest posts out of it.
    const int Posted = TDevRoomService::HistoryLength + 5;
    for (int I = 0; I < Posted; ++I)
        Expert.Send(PN_RoomMes, Message(QString::number(I)));
    // A command is also kept in history. It is sent last, and waiting for its echo lets the
    // earlier posts be stored before Late enters.
    Expert.Send(PN_RoomCmd, WireClient::Obj({{"deptid", "D01"},
                                             {"roomid", 1},
                                             {"content", "指令"},
                                             {"hidestr", "交易品种代码=au"}}));
    ASSERT_TRUE(Expert.WaitFor(PN_RoomCmd));

    WireClient& Late = Connect("kehu02");
    ASSERT_TRUE(Late.Enter(1));
    // The command took one history slot, so only HistoryLength - 1 posts are replayed. For
    // example, if HistoryLength were 20, Posted is 25 and posts 6 to 24 (19 of them) arrive, plus
    // the command.
    for (int I = Posted - TDevRoomService::HistoryLength + 1; I < Posted; ++I) {
        const auto M = Late.WaitFor(PN_RoomMes);
        ASSERT_TRUE(M) << I;
        EXPECT_EQ(M->Str(u"content"), QString::number(I));
        EXPECT_TRUE(M->Bool(u"Ishistory"));
    }
    const auto Cmd = Late.WaitFor(PN_RoomCmd);
    ASSERT_TRUE(Cmd);
    EXPECT_TRUE(Cmd->Bool(u"Ishistory"));
    EXPECT_EQ(Cmd->Str(u"hidestr"), QStringLiteral("交易品种代码=au"));
    // Once the history has been replayed, nothing further is queued until a new post.
    EXPECT_FALSE(Late.Hears(PN_RoomMes, 300));

    Expert.Send(PN_RoomMes, Message("live"));
    const auto Live = Late.WaitFor(PN_RoomMes);
    ASSERT_TRUE(Live);
    EXPECT_EQ(Live->Str(u"content"), QStringLiteral("live"));
    // A post made after entry arrives live, with Ishistory false.
    EXPECT_FALSE(Live->Bool(u"Ishistory"));
}

TEST_F(TDevRoomServiceTest, InstructionsComeFromRoomStaffWithTheRoomsBoxFlag)
{
    // Room 3 is used because its instruction box flag is on. The body claims usertype 2, so the
    // customer's attempt tests that the claim is not trusted.
    WireClient& Customer = Member("kehu01", 3);
    WireClient& Expert = Member("zhuanjia01", 3); // creator of room 3, whose box is on
    const auto Cmd = [](const char* Content) {
        return WireClient::Obj({{"deptid", "D01"},
                                {"roomid", 3},
                                {"usertype", 2},
                                {"content", Content},
                                {"font", "{}"},
                                {"goodstype", "贵金属"}});
    };
    Customer.Send(PN_RoomCmd, Cmd("冒充指令"));
    EXPECT_FALSE(Expert.Hears(PN_RoomCmd, 500));

    Expert.Send(PN_RoomCmd, Cmd("黄金多单"));
    const auto Order = Customer.WaitFor(PN_RoomCmd);
    ASSERT_TRUE(Order);
    EXPECT_EQ(Order->Str(u"content"), QStringLiteral("黄金多单"));
    EXPECT_EQ(Order->Str(u"fromuser"), QStringLiteral("zhuanjia01"));
    // flag reflects room 3's box setting; the bot's instruction in room 1 carries 0.
    EXPECT_EQ(Order->Int(u"flag"), 1);
    EXPECT_EQ(Order->Str(u"goodstype"), QStringLiteral("贵金属"));
}

TEST_F(TDevRoomServiceTest, LeavingAndDroppingUpdateTheCountForThoseWhoStay)
{
    // Three members start in room 1, so one exit leaves a count of 2 for those who stay. The
    // leaver also gets a PN_ExitRoom of its own.
    WireClient& Stayer = Member("kehu01", 1);
    WireClient& Leaver = Member("kehu02", 1);
    Member("kefu01", 1);
    Leaver.Send(PN_ExitRoom, WireClient::Obj({{"roomid", 1}, {"deptid", "D01"}}));
    const auto Left = Stayer.WaitFor(PN_ExitRoom);
    ASSERT_TRUE(Left);
    EXPECT_EQ(Left->Str(u"userid"), QStringLiteral("kehu02"));
    EXPECT_EQ(Left->Str(u"nickname"), QStringLiteral("陈丽华"));
    EXPECT_EQ(Left->Int(u"usercount"), 2);
    EXPECT_TRUE(Leaver.WaitFor(PN_ExitRoom));

    // A dropped session is announced like an exit: the count falls to 1, and the room's member
    // list keeps only kehu01.
    Server->DropUser("kefu01");
    const auto Dropped = Stayer.WaitFor(PN_ExitRoom);
    ASSERT_TRUE(Dropped);
    EXPECT_EQ(Dropped->Str(u"userid"), QStringLiteral("kefu01"));
    EXPECT_EQ(Dropped->Int(u"usercount"), 1);
    EXPECT_EQ(Server->Rooms().MembersOf(*Server->Data().FindRoom("D01", 1)),
              QStringList({"kehu01"}));
}

TEST_F(TDevRoomServiceTest, NoticesNeedTheRightSenderAndReachTheirAudience)
{
    WireClient& Customer = Member("kehu01", 1);
    WireClient& Expert = Member("zhuanjia01", 1);
    WireClient& Elsewhere = Connect("kehu02");
    const auto Notice = [](int Type, const char* Content) {
        return WireClient::Obj(
            {{"deptid", "D01"}, {"roomid", 1}, {"noticetype", Type}, {"content", Content}});
    };
    // A customer may send neither a room notice (type 2) nor a system notice (type 99), so the
    // expert hears nothing.
    Customer.Send(PN_Notice, Notice(2, "假公告"));
    Customer.Send(PN_Notice, Notice(99, "假通知"));
    EXPECT_FALSE(Expert.Hears(PN_Notice, 500));

    // The expert's room notice reaches room members but not kehu02, who is connected outside the
    // room, and it is stored as the room's Notice.
    Expert.Send(PN_Notice, Notice(2, "<b>新公告</b>"));
    const auto RoomNotice = Customer.WaitFor(PN_Notice);
    ASSERT_TRUE(RoomNotice);
    EXPECT_EQ(RoomNotice->Int(u"noticetype"), 2);
    EXPECT_EQ(RoomNotice->Str(u"content"), QStringLiteral("<b>新公告</b>"));
    EXPECT_FALSE(Elsewhere.Hears(PN_Notice, 300));
    EXPECT_EQ(Server->Data().FindRoom("D01", 1)->Notice, QStringLiteral("<b>新公告</b>"));

    WireClient& Staff = Connect("kefu01");
    // Staff send the system notice with roomid -1, and it reaches every connected client here,
    // including ones outside rooms and the sender.
    Staff.Send(PN_Notice,
               WireClient::Obj({{"roomid", -1}, {"noticetype", 99}, {"content", "系统维护"}}));
    for (WireClient* Client : {&Customer, &Elsewhere, &Staff}) {
        const auto System = Client->WaitFor(PN_Notice);
        ASSERT_TRUE(System);
        EXPECT_EQ(System->Int(u"noticetype"), 99);
    }
}

TEST_F(TDevRoomServiceTest, PictureArrivalIsRelayedToTheRoom)
{
    WireClient& Sender = Member("kehu01", 1);
    WireClient& Other = Member("kehu02", 1);
    // The upload-end message is relayed with its room and file name to each member, the sender
    // included.
    Sender.Send(
        PN_ImageUploadEnd,
        WireClient::Obj({{"roomid", 1}, {"md5filename", "d41d8cd98f00b204e9800998ecf8427e.png"}}));
    for (WireClient* Client : {&Sender, &Other}) {
        const auto M = Client->WaitFor(PN_ImageUploadEnd);
        ASSERT_TRUE(M);
        EXPECT_EQ(M->Int(u"roomid"), 1);
        EXPECT_EQ(M->Str(u"md5filename"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e.png"));
    }
}

TEST_F(TDevRoomServiceTest, MusicCommandsReachTheWholeRoomFromItsStaffOnly)
{
    WireClient& Expert = Member("zhuanjia01", 1);
    WireClient& Customer = Member("kehu01", 1);
    const auto Command = [](int PlayType, const char* Name) {
        return WireClient::Obj({{"deptid", "D01"},
                                {"roomid", 1},
                                {"userid", "zhuanjia01"},
                                {"musicfilename", Name},
                                {"musicplaytype", PlayType},
                                {"isloop", true}});
    };
    // Neither the customer's command nor the expert's command with play type 7 is relayed.
    Customer.Send(PN_MusicPlay, Command(0, "fake.mp3"));
    Expert.Send(PN_MusicPlay, Command(7, "song.mp3"));
    EXPECT_FALSE(Expert.Hears(PN_MusicPlay, 500));

    // The directory parts of the file name are stripped, so members receive just song.mp3.
    Expert.Send(PN_MusicPlay, Command(1, "../../etc/song.mp3"));
    for (WireClient* Client : {&Expert, &Customer}) {
        const auto M = Client->WaitFor(PN_MusicPlay);
        ASSERT_TRUE(M);
        EXPECT_EQ(M->Int(u"musicplaytype"), 1);
        EXPECT_EQ(M->Str(u"musicfilename"), QStringLiteral("song.mp3"));
        EXPECT_EQ(M->Str(u"userid"), QStringLiteral("zhuanjia01"));
        EXPECT_TRUE(M->Bool(u"isloop"));
    }
}

TEST_F(TDevRoomServiceTest, MusicPositionGoesToTheNamedMemberAlone)
{
    WireClient& Expert = Member("zhuanjia01", 1);
    WireClient& Newcomer = Member("kehu01", 1);
    WireClient& Other = Member("kehu02", 1);
    // Outside is a member of room 3, not room 1.
    WireClient& Outside = Member("kefu01", 3);
    const auto Report = [](const char* To) {
        return WireClient::Obj({{"deptid", "D01"},
                                {"roomid", 1},
                                {"touser", To},
                                {"musicfilename", "song.mp3"},
                                {"musicplaytype", 2},
                                {"isloop", false},
                                {"postion", 41000}});
    };
    // A report naming someone outside the room is dropped. The upper-case KEHU01 still reaches
    // kehu01, so the addressee is matched regardless of case.
    Expert.Send(PN_MusicPosition, Report("kefu01")); // not in this room
    Expert.Send(PN_MusicPosition, Report("KEHU01"));
    const auto M = Newcomer.WaitFor(PN_MusicPosition);
    ASSERT_TRUE(M);
    EXPECT_EQ(M->Int(u"postion"), 41000);
    EXPECT_EQ(M->Int(u"musicplaytype"), 2);
    EXPECT_EQ(M->Str(u"userid"), QStringLiteral("zhuanjia01"));
    EXPECT_FALSE(Other.Hears(PN_MusicPosition, 300));
    EXPECT_FALSE(Outside.Hears(PN_MusicPosition, 100));
    // The report goes to the named member alone, not back to its sender.
    EXPECT_FALSE(Expert.Hears(PN_MusicPosition, 100));
}

TEST_F(TDevRoomServiceTest, DemoBotPostsRemarksAndEveryFewPostsAnInstruction)
{
    WireClient& Customer = Member("kehu01", 1);
    // The one-hour interval keeps the bot's timer from firing during the test, so PostOnce drives
    // every post. Room 42 does not exist, so that bot is invalid.
    TDevBot Bot(*Server, "D01", 1, 3600 * 1000);
    ASSERT_TRUE(Bot.IsValid());
    EXPECT_FALSE(TDevBot(*Server, "D01", 42, 1000).IsValid());
    // InstructionEvery calls produce InstructionEvery - 1 remarks, then one instruction. For
    // example, with a value of 4 that is three remarks and then a command.
    for (int I = 0; I < TDevBot::InstructionEvery; ++I)
        Bot.PostOnce();
    for (int I = 1; I < TDevBot::InstructionEvery; ++I) {
        const auto Remark = Customer.WaitFor(PN_RoomMes);
        ASSERT_TRUE(Remark);
        EXPECT_EQ(Remark->Str(u"fromuser"), QStringLiteral("zhuanjia01"));
        EXPECT_EQ(Remark->Str(u"fromnickname"), QStringLiteral("王金山"));
        EXPECT_TRUE(Remark->Str(u"content").contains(QLatin1String("[face:")));
    }
    const auto Order = Customer.WaitFor(PN_RoomCmd);
    ASSERT_TRUE(Order);
    EXPECT_TRUE(Order->Str(u"hidestr").startsWith(QStringLiteral("交易品种代码=au")));
    // The instruction in room 1 carries flag 0, unlike the expert's command in room 3.
    EXPECT_EQ(Order->Int(u"flag"), 0);
}

} // namespace
} // namespace quillon::test

namespace quillon::test {
namespace {

// The demo expert is on line as a real session, so presence, the member list and the room
// list's flag agree with its posts; a person logging in as that expert takes the account over
// and the bot comes back once it is free.
TEST_F(TDevRoomServiceTest, DemoExpertIsOnLineInItsRoomAndGivesWayToAPerson)
{
    // With a 200 ms interval the bot joins room 1 under the expert's account. The test polls the
    // membership for up to 10 s rather than assuming a fixed delay.
    const TDevRoom& Room = *Server->Data().FindRoom("D01", 1);
    const auto ExpertIsMember = [&] {
        return Server->Rooms().MembersOf(Room).contains(QStringLiteral("zhuanjia01"));
    };
    WireClient& Staff = Connect("kefu01");
    TDevBot Bot(*Server, "D01", 1, 200);
    ASSERT_TRUE(QTest::qWaitFor(ExpertIsMember, 10000));
    EXPECT_TRUE(Server->IsOnline("zhuanjia01"));
    // Staff are told through PN_UserState that the expert came online.
    const auto Presence = Staff.WaitFor(PN_UserState);
    ASSERT_TRUE(Presence);
    EXPECT_EQ(Presence->Str(u"userid"), QStringLiteral("zhuanjia01"));
    EXPECT_TRUE(Presence->Bool(u"isonline"));

    {
        // A person logging in as the expert succeeds (errorid 0): the bot leaves the room at once,
        // and a single session remains.
        WireClient Person(Server->Port());
        ASSERT_TRUE(Person.Connect());
        ASSERT_EQ(Person.Login("zhuanjia01"), 0);
        EXPECT_FALSE(ExpertIsMember());
        EXPECT_EQ(Server->SessionsOf("zhuanjia01").size(), 1);
        // A second person is refused as before: only the bot gives way.
        WireClient Second(Server->Port());
        ASSERT_TRUE(Second.Connect());
        // A second login as the same account gets errorid 1, and after 600 ms the bot is still
        // out, because the person holds the account.
        EXPECT_EQ(Second.Login("zhuanjia01"), 1);
        QTest::qWait(600);
        EXPECT_FALSE(ExpertIsMember());
    }
    // Leaving the block destroys both clients and closes their sockets, which frees the account so
    // the bot rejoins.
    EXPECT_TRUE(QTest::qWaitFor(ExpertIsMember, 10000));
}

} // namespace
} // namespace quillon::test
