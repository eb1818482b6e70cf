/*
 * Drives TVekAppClient's receive path with no network. Each test wraps an inner JSON text in the
 * protocol envelope with PackProtocolData and hands it to DoReceiveData. DoReceiveData parses the
 * envelope, picks the handler registered for that protocol number and builds the record or
 * arguments that handler receives. The tests pin which keys each protocol reads and which it
 * ignores even when sent, how missing keys default, and what happens when no handler is set, while
 * timed out and on malformed input. They also check how the receive trace is logged under the net
 * logging categories.
 */
#include "core/DateTimeValue.h"
#include "core/DebugOutput.h"
#include "net/NetLogging.h"
#include "net/ProtocolData.h"
#include "net/TVekAppClient.h"
#include "net/TVekClient.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Dispatch is exercised by handing envelope texts straight to DoReceiveData; no link needed.
class DispatchTest : public ::testing::Test
{
protected:
    // Wraps the inner text as if it had arrived over the link. Converting from UTF-8 lets the
    // tests write Chinese text directly in raw literals.
    void Receive(int Protocol, const char* InnerUtf8)
    {
        Client.DoReceiveData(PackProtocolData(Protocol, QString::fromUtf8(InnerUtf8)));
    }

    TVekAppClient Client;
};

TEST_F(DispatchTest, RoomMessageBuildsTheRecordFromItsKeys)
{
    TMessageItem got;
    // Copies the record into a local so the checks can run after dispatch returns.
    Client.SetOnRecMes([&](TMessageItem& Item) { got = Item; });
    Receive(10006, R"({"roomid":7,"deptid":"d1","fromuser":"ex1","touser":"c1","fromusertype":2,
        "fromuseribteach":true,"fromnickname":"王老师","createdate":"2026-03-01 09:30:00",
        "content":"看多\r\n铜","font":"{\"name\":\"宋体\"}","imgdata":"{\"imagelist\":[]}",
        "isalone":true,"Ishistory":true,"tousertype":9,"kuaixun":"k"})");
    EXPECT_EQ(got.RoomID, 7);
    EXPECT_EQ(got.Deptid, QStringLiteral("d1"));
    EXPECT_EQ(got.FromUser, QStringLiteral("ex1"));
    EXPECT_EQ(got.ToUser, QStringLiteral("c1"));
    EXPECT_EQ(got.FromUserType, 2);
    EXPECT_TRUE(got.FromUserIBTeach);
    EXPECT_EQ(got.FromNickName, QStringLiteral("王老师"));
    EXPECT_EQ(got.CreateDate, QStringLiteral("2026-03-01 09:30:00"));
    EXPECT_EQ(got.Content, QStringLiteral("看多\r\n铜"));
    EXPECT_EQ(got.FontString, QStringLiteral("{\"name\":\"宋体\"}"));
    EXPECT_EQ(got.ImgData, QStringLiteral("{\"imagelist\":[]}"));
    EXPECT_TRUE(got.IsAlone);
    EXPECT_TRUE(got.IsHistory);
    // tousertype and kuaixun are present in the JSON, but the room message path does not read
    // them, so they keep their defaults of 0 and empty.
    EXPECT_EQ(got.TouserType, 0) << "not part of the room message";
    EXPECT_EQ(got.Kuaixun, QString());
}

TEST_F(DispatchTest, InstructionNeverCarriesTheSendersNameOrType)
{
    TOrderItem got;
    Client.SetOnRecCmd([&](TOrderItem& Item) { got = Item; });
    Receive(10007, R"({"roomid":7,"deptid":"d1","fromuser":"ex1","fromnickname":"王老师",
        "fromusertype":2,"usertype":2,"createdate":"t","content":"买入","font":"f",
        "hidestr":"CU,B,1","Ishistory":false,"flag":1})");
    EXPECT_EQ(got.RoomID, 7);
    EXPECT_EQ(got.FromUser, QStringLiteral("ex1"));
    // fromnickname and fromusertype are both sent, yet the instruction record leaves them at their
    // defaults; only fromuser names the sender.
    EXPECT_EQ(got.FromNickName, QString());
    EXPECT_EQ(got.FromUserType, 0);
    EXPECT_EQ(got.Content, QStringLiteral("买入"));
    EXPECT_EQ(got.HideString, QStringLiteral("CU,B,1"));
    EXPECT_EQ(got.Flag, 1);
}

TEST_F(DispatchTest, ImMessageAndMusicRecords)
{
    TMessageItem im;
    Client.SetOnRecImSendMes([&](TMessageItem& Item) { im = Item; });
    Receive(10019, R"({"roomid":3,"fromuser":"c1","touser":"u1","fromusertype":1,
        "fromnickname":"李","createdate":"t","content":"你好","font":"f","imgdata":"i"})");
    // The IM record does not read roomid even though it is present, so RoomID stays 0.
    EXPECT_EQ(im.RoomID, 0);
    EXPECT_EQ(im.FromUser, QStringLiteral("c1"));
    EXPECT_EQ(im.ToUser, QStringLiteral("u1"));
    EXPECT_EQ(im.Content, QStringLiteral("你好"));
    EXPECT_EQ(im.ImgData, QStringLiteral("i"));

    QList<TMusicItem> music;
    Client.SetOnMusicPlay([&](TMusicItem& Item) { music << Item; });
    Client.SetOnMusicPosition([&](TMusicItem& Item) { music << Item; });
    // One body serves both music protocols, with %1 filled in as the play type. The key "postion"
    // is spelled as the client reads it.
    const char* body = R"({"roomid":7,"deptid":"d1","usertype":2,"userid":"ex1",
        "fromnickname":"王","musicfilename":"a.mp3","musicplaytype":%1,"isloop":true,"postion":99})";
    Client.DoReceiveData(PackProtocolData(10035, QString::fromUtf8(body).arg(7)));
    Client.DoReceiveData(PackProtocolData(10037, QString::fromUtf8(body).arg(1)));
    ASSERT_EQ(music.size(), 2);
    // 7 matches no named play type, yet it is passed through as received rather than replaced.
    EXPECT_EQ(music[0].PlayType, 7) << "an unknown play type is kept raw";
    EXPECT_EQ(music[0].Position, 0) << "10035 carries no position";
    EXPECT_EQ(music[0].FromUser, QStringLiteral("ex1"));
    EXPECT_EQ(music[0].FromUserType, 2);
    EXPECT_TRUE(music[0].IsLoop);
    // Play type 1 reads as PT_Pause, and only 10037 takes the position, giving 99 here against 0
    // for 10035.
    EXPECT_EQ(music[1].PlayType, PT_Pause);
    EXPECT_EQ(music[1].Position, 99);
}

TEST_F(DispatchTest, SimpleEventsPassTheirKeys)
{
    QStringList calls;
    // Turns any handler argument into text through QVariant, so each call can be logged as one
    // line: a bool becomes "true" and an int 4 becomes "4".
    auto s = [](auto v) { return QVariant::fromValue(v).toString(); };
    Client.SetOnDeleteRoom([&](const QString& U, bool Ok, int R) {
        calls << QStringLiteral("delete %1 %2 %3").arg(U, s(Ok), s(R));
    });
    Client.SetOnRecNotice([&](int R, int T, const QString& C) {
        calls << QStringLiteral("notice %1 %2 %3").arg(s(R), s(T), C);
    });
    Client.SetOnSetAssistant([&](int R, const QString& U, const QString& D) {
        calls << QStringLiteral("assistant %1 %2 %3").arg(s(R), U, D);
    });
    Client.SetOnAddRoomUserItem([&](int R, bool Ok, const QString& L) {
        calls << QStringLiteral("users %1 %2 %3").arg(s(R), s(Ok), L);
    });
    Client.SetOnExitRoom([&](int R, int T, int N, const QString& U, const QString& Nick) {
        calls << QStringLiteral("exit %1 %2 %3 %4 %5").arg(s(R), s(T), s(N), U, Nick);
    });
    Client.SetOnKickUser([&](int R, const QString& U, const QString& D) {
        calls << QStringLiteral("kick %1 %2 %3").arg(s(R), U, D);
    });
    Client.SetOnChangeBackList([&](int R, const QString& B, const QString& D) {
        calls << QStringLiteral("backlist %1 %2 %3").arg(s(R), B, D);
    });
    Client.SetOnChangeAssistant([&](int R, const QString& A, const QString& D) {
        calls << QStringLiteral("assistants %1 %2 %3").arg(s(R), A, D);
    });
    Client.SetOnImageUploadEnd(
        [&](int R, const QString& M) { calls << QStringLiteral("image %1 %2").arg(s(R), M); });
    Client.SetOnIMImageUploadEnd([&](const QString& F, const QString& T, const QString& M) {
        calls << QStringLiteral("imimage %1 %2 %3").arg(F, T, M);
    });
    Client.SetOnUserState([&](int T, const QString& U, const QString& N, bool On) {
        calls << QStringLiteral("state %1 %2 %3 %4").arg(s(T), U, N, s(On));
    });
    Client.SetOnDisConnectUser([&](const QString& R) { calls << QStringLiteral("kicked ") + R; });
    Client.SetOnAddFileShare(
        [&](bool Ok, int Id) { calls << QStringLiteral("addfile %1 %2").arg(s(Ok), s(Id)); });
    Client.SetOnEditFileShare([&](bool Ok, const QString& I) {
        calls << QStringLiteral("editfile %1 %2").arg(s(Ok), I);
    });
    Client.SetOnDelFileShare(
        [&](bool Ok, int Id) { calls << QStringLiteral("delfile %1 %2").arg(s(Ok), s(Id)); });
    Client.SetOnFileUpEnd([&](int Id) { calls << QStringLiteral("upend ") + s(Id); });
    Client.SetOnGetFileList(
        [&](bool Ok, const QString& L) { calls << QStringLiteral("files %1 %2").arg(s(Ok), L); });
    Client.SetOnGetBox([&](int R, bool Ok, const QString& E) {
        calls << QStringLiteral("box %1 %2 %3").arg(s(R), s(Ok), E);
    });

    // Pairs a protocol number and inner text with the single line the matching handler should log.
    struct Case
    {
        int Protocol;
        const char* Inner;
        const char* Expected;
    };
    // The two 10011 cases show that data may arrive as a JSON string or as an embedded object, and
    // both reach the handler as the same compact text. With ok false the list is passed empty and
    // data is not read. The last case shows that missing keys give 0, false and empty strings.
    const Case cases[] = {
        {10003, R"({"ok":true,"roomid":4,"userid":"ex1"})", "delete ex1 true 4"},
        {10008, R"({"noticetype":2,"content":"休市","roomid":4})", "notice 4 2 休市"},
        {10010, R"({"userid":"a1","deptid":"d1","roomid":4})", "assistant 4 a1 d1"},
        {10011, R"({"ok":true,"roomid":4,"data":"{\"userlist\":[]}"})",
         R"(users 4 true {"userlist":[]})"},
        {10011, R"({"ok":true,"roomid":4,"data":{"userlist":[]}})",
         R"(users 4 true {"userlist":[]})"},
        {10011, R"({"ok":false,"roomid":4,"data":"ignored"})", "users 4 false "},
        {10012, R"({"usertype":1,"usercount":9,"userid":"c1","nickname":"客","roomid":4})",
         "exit 4 1 9 c1 客"},
        {10014, R"({"userid":"c1","deptid":"d1","roomid":4})", "kick 4 c1 d1"},
        {10015, R"({"backlist":"c1|","deptid":"d1","roomid":4})", "backlist 4 c1| d1"},
        {10016, R"({"assistant":"a1|","deptid":"d1","roomid":4})", "assistants 4 a1| d1"},
        {10017, R"({"md5filename":"ab.jpg","roomid":4})", "image 4 ab.jpg"},
        {10022, R"({"touserid":"u1","md5filename":"ab.jpg","fromuserid":"c1"})",
         "imimage c1 u1 ab.jpg"},
        {10023, R"({"userid":"c1","username":"客","isonline":true,"usertype":1})",
         "state 1 c1 客 true"},
        {10025, R"({"reason":"重复登录"})", "kicked 重复登录"},
        {10027, R"({"fileid":12,"ok":true})", "addfile true 12"},
        {10028, R"({"fileinfo":"{\"fileid\":12}","ok":true})", R"(editfile true {"fileid":12})"},
        {10029, R"({"fileid":12,"ok":false})", "delfile false 12"},
        {10030, R"({"fileid":12})", "upend 12"},
        {10031, R"({"filelist":"[]","ok":true})", "files true []"},
        {10038, R"({"ok":true,"edate":"2026-12-31","roomid":4})", "box 4 true 2026-12-31"},
        // Missing keys read as zero, false and empty.
        {10012, R"({})", "exit 0 0 0  "},
    };
    // Clearing before each receive checks that every case raises exactly one handler call.
    for (const Case& c : cases) {
        calls.clear();
        Receive(c.Protocol, c.Inner);
        EXPECT_EQ(calls, QStringList({QString::fromUtf8(c.Expected)})) << c.Inner;
    }
}

TEST_F(DispatchTest, RoomCreateEnterAndEditReplies)
{
    // The create handler takes ownership of the new room record, or gets null when the server
    // refuses.
    std::unique_ptr<TRoomItem> created;
    QString createError;
    Client.SetOnCreateRoom([&](std::unique_ptr<TRoomItem> Room, const QString& Error) {
        created = std::move(Room);
        createError = Error;
    });
    Receive(10002, R"({"ok":true,"roomid":9,"roomname":"铜","createtime":"t","userid":"ex1",
        "nickname":"王","needpwd":true,"roommark":"m","roomnotice":"n","roomdeptid":"d1",
        "workuser":"s1","usercount":50})");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->RoomID, 9);
    EXPECT_EQ(created->CreateUser, QStringLiteral("ex1"));
    EXPECT_EQ(created->WorkUser, QStringLiteral("s1"));
    EXPECT_EQ(created->Deptid, QStringLiteral("d1"));
    EXPECT_EQ(created->Notice, QStringLiteral("n"));
    EXPECT_TRUE(created->NeedPwd);
    // usercount is in the reply, but the create path does not read it, so UserCount stays 0.
    EXPECT_EQ(created->UserCount, 0);
    Receive(10002, R"({"ok":false,"errorinfo":"重名"})");
    // A refused create passes a null record, which resets the captured pointer, together with the
    // errorinfo text.
    EXPECT_FALSE(created);
    EXPECT_EQ(createError, QStringLiteral("重名"));

    std::unique_ptr<TMeInfo> entered;
    TRoomItem room;
    bool ok = false;
    QString info;
    Client.SetOnEnterRoom(
        [&](std::unique_ptr<TMeInfo> User, TRoomItem& Room, bool IsOk, const QString& Info) {
            entered = std::move(User);
            room = Room;
            ok = IsOk;
            info = Info;
        });
    Receive(10005, R"({"ok":true,"info":"欢迎","userid":"c1","username":"客","usertype":1,
        "sex":1,"roomid":9,"roomdeptid":"d1","belong":"0000","createuser":"ex1",
        "assistantlist":"a|","backlist":"b|","notice":"n","isonline":true,"usercount":3,
        "pvisits":100})");
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->UserId, QStringLiteral("c1"));
    EXPECT_EQ(entered->NickName, QStringLiteral("客"));
    EXPECT_EQ(entered->Sex, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(info, QStringLiteral("欢迎"));
    EXPECT_EQ(room.Belong, QStringLiteral("0000"));
    EXPECT_EQ(room.AssistantList, QStringLiteral("a|"));
    EXPECT_TRUE(room.IsCreateUserOnline);
    EXPECT_EQ(room.PVisits, 100);
    Receive(10005, R"({"ok":false,"info":"密码错误","roomid":9,"belong":"x"})");
    // On a refused entry the user pointer is null and the room record carries its ID. belong is
    // sent but not read, so it is empty.
    EXPECT_FALSE(entered);
    EXPECT_FALSE(ok);
    EXPECT_EQ(room.RoomID, 9);
    EXPECT_EQ(room.Belong, QString());
    EXPECT_EQ(info, QStringLiteral("密码错误"));

    QString editedName;
    bool editedNull = false;
    QString editError;
    // The edit handler gets a borrowed pointer, not ownership, and the pointer is null when the
    // edit is refused.
    Client.SetOnEditRoom([&](const TRoomItem* Room, const QString& Error) {
        editedNull = Room == nullptr;
        editedName = Room ? Room->RoomName : QString();
        editError = Error;
    });
    Receive(10013, R"({"ok":true,"roomid":9,"roomname":"新名","needpwd":false})");
    EXPECT_FALSE(editedNull);
    EXPECT_EQ(editedName, QStringLiteral("新名"));
    Receive(10013, R"({"ok":false,"errorinfo":"无权"})");
    EXPECT_TRUE(editedNull);
    EXPECT_EQ(editError, QStringLiteral("无权"));
}

TEST_F(DispatchTest, RoomListRaisesOneOwnedRecordPerElementInOrder)
{
    std::vector<std::unique_ptr<TRoomItem>> rooms;
    Client.SetOnAddRoomItem(
        [&](std::unique_ptr<TRoomItem> Room) { rooms.push_back(std::move(Room)); });
    // An empty list raises no handler call at all.
    Receive(10009, R"({"roomlist":[]})");
    EXPECT_TRUE(rooms.empty());
    Receive(10009, R"({"roomlist":[
        {"roomid":1,"roomname":"一","usercount":3,"createtime":"t","createuser":"ex1",
         "nickname":"王","needpwd":true,"roompwd":"pw","roommark":"m","roomdeptid":"d1",
         "belong":"0000","belongname":"全部","backlist":"b|","assistantlist":"a|",
         "isonline":true,"svbegintime":4294967295,"svendtime":4294967296,"pvisits":8},
        {"roomid":2}]})");
    ASSERT_EQ(rooms.size(), 2u);
    const TRoomItem& first = *rooms[0];
    EXPECT_EQ(first.RoomID, 1);
    EXPECT_EQ(first.RoomName, QStringLiteral("一"));
    EXPECT_EQ(first.UserCount, 3);
    EXPECT_EQ(first.RoomPwd, QStringLiteral("pw"));
    EXPECT_EQ(first.BelongName, QStringLiteral("全部"));
    EXPECT_TRUE(first.IsCreateUserOnline);
    // 4294967295 fits in 32 bits. 4294967296 is 2^32, whose low 32 bits are all zero, so SVEndTime
    // reads 0.
    EXPECT_EQ(first.SVBeginTime, 4294967295u);
    EXPECT_EQ(first.SVEndTime, 0u) << "low 32 bits only";
    EXPECT_EQ(first.PVisits, 8);
    // An element with only roomid still produces a record, with every other field at its default.
    EXPECT_EQ(rooms[1]->RoomID, 2);
    EXPECT_EQ(rooms[1]->RoomName, QString());
}

TEST_F(DispatchTest, LoginReplySuccessFillsTheUserAndServerSettingsAndAsksForContacts)
{
    QList<int> logins;
    Client.SetOnLogin([&](int ErrorId) { logins << ErrorId; });
    // The user ID is set first because a successful login reply queues a contact-list request for
    // this user.
    Client.MeInfo().UserId = QStringLiteral("u1");
    Receive(10018, R"({"errorid":0,"deptid":"d1","belong":"0001,0002","usertype":1,
        "fromuseribteach":true,"iboperid":"adv1","vipsdate":"2026-01-01","vipedate":"2026-12-31",
        "OnlineTime":481.5,"sex":1,"nickname":"客户甲","deptname":"一部","enummodule":"a,b",
        "phonenum":"138","userlist":"{\"userlist\":[]}","phonemescount":20,
        "oauth_token":"ot","oauth_token_secret":"ots","systemappkey":"k","systemappsecret":"s",
        "systemoauth_token":"st","systemoauth_token_secret":"sts","systemnotice":"系统",
        "deptnotice":"部门","fnotice":"个人","ftphost":"10.0.0.2","ftpport":2121,
        "ftpuser":"fu","ftppwd":"fp","ftprootdir":"/up","imagewebroot":"http://img/",
        "filewebroot":"http://file/","friendlistwebroot":"http://fl/"})");
    const TMeInfo& me = Client.MeInfo();
    EXPECT_EQ(logins, QList<int>({0}));
    EXPECT_EQ(me.Deptid, QStringLiteral("d1"));
    EXPECT_EQ(me.Belong, QStringLiteral("0001,0002"));
    EXPECT_EQ(me.UserType, 1);
    EXPECT_TRUE(me.IBTeach);
    EXPECT_EQ(me.IBOperID, QStringLiteral("adv1"));
    EXPECT_EQ(me.Vipedate, QStringLiteral("2026-12-31"));
    EXPECT_DOUBLE_EQ(me.OnlineTime, 481.5);
    EXPECT_EQ(me.NickName, QStringLiteral("客户甲"));
    EXPECT_EQ(me.DeptName, QStringLiteral("一部"));
    EXPECT_EQ(me.EnumModule, QStringLiteral("a,b"));
    EXPECT_EQ(me.UserList, QStringLiteral("{\"userlist\":[]}"));
    EXPECT_EQ(me.PhoneMesCount, 20);
    EXPECT_EQ(me.oauth_token_secret, QStringLiteral("ots"));
    EXPECT_EQ(Client.systemappsecret(), QStringLiteral("s"));
    EXPECT_EQ(Client.systemoauth_token_secret(), QStringLiteral("sts"));
    EXPECT_EQ(Client.notice(), QStringLiteral("个人"));
    EXPECT_EQ(Client.deptnotice(), QStringLiteral("部门"));
    EXPECT_EQ(Client.systemnotice(), QStringLiteral("系统"));
    EXPECT_EQ(Client.FtpHost(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(Client.FtpPort(), 2121);
    EXPECT_EQ(Client.FtpUser(), QStringLiteral("fu"));
    EXPECT_EQ(Client.FtpPwd(), QStringLiteral("fp"));
    EXPECT_EQ(Client.FtpRootDir(), QStringLiteral("/up"));
    EXPECT_EQ(Client.ImageWebRoot(), QStringLiteral("http://img/"));
    EXPECT_EQ(Client.FileWebRoot(), QStringLiteral("http://file/"));
    EXPECT_EQ(Client.friendlistwebroot(), QStringLiteral("http://fl/"));
    // A successful reply starts the heartbeat and queues one request on the transport. With no
    // link, that request waits in the send queue.
    EXPECT_TRUE(Client.HeartbeatActive());
    EXPECT_EQ(Client.VekClient().PendingSendCount(), 1) << "the contact-list request";
}

TEST_F(DispatchTest, LoginReplyFailureTouchesOnlyTheHeartbeat)
{
    TMeInfo& me = Client.MeInfo();
    me.NickName = QStringLiteral("before");
    me.HeartbeatDate = 1.0;
    QList<int> logins;
    // A nonzero errorid marks a failed login, so the user fields in the reply are not copied.
    Receive(10018, R"({"errorid":5,"nickname":"after","deptid":"x"})");
    EXPECT_TRUE(logins.isEmpty()) << "no handler: still processed";
    EXPECT_EQ(me.NickName, QStringLiteral("before"));
    EXPECT_EQ(me.Deptid, QString());
    // The stamp was seeded with 1.0, so a value above 40000 shows it was replaced on receipt even
    // though the login failed.
    EXPECT_GT(me.HeartbeatDate, 40000.0);
    EXPECT_TRUE(Client.HeartbeatActive());
    EXPECT_EQ(Client.VekClient().PendingSendCount(), 0) << "no contact-list request";
    // The handler is registered only now, to show that the failure code itself reaches it.
    Client.SetOnLogin([&](int ErrorId) { logins << ErrorId; });
    Receive(10018, R"({"errorid":5})");
    EXPECT_EQ(logins, QList<int>({5}));
}

TEST_F(DispatchTest, PhoneQuotaFriendListAndPhoneMessages)
{
    Client.MeInfo().PhoneMesCount = 10;
    // With no handler, 10033 is skipped entirely, so the count stays at 10.
    Receive(10033, "{}");
    EXPECT_EQ(Client.MeInfo().PhoneMesCount, 10) << "no handler: skipped";
    int decreases = 0;
    Client.SetOnDecreaseCmsCount([&] { ++decreases; });
    Receive(10033, "{}");
    EXPECT_EQ(decreases, 1);
    // With a handler, each 10033 message lowers the stored count by one, from 10 to 9.
    EXPECT_EQ(Client.MeInfo().PhoneMesCount, 9);

    // 10020 is likewise skipped without a handler. With one, smscount replaces the stored count
    // rather than being subtracted from it.
    Receive(10020, R"({"ok":true,"smscount":3})");
    EXPECT_EQ(Client.MeInfo().PhoneMesCount, 9) << "no handler: skipped";
    TPhoneMesItem result;
    Client.SetOnRecPhoneMes([&](TPhoneMesItem& Item) { result = Item; });
    Receive(10020, R"({"ok":true,"smscount":3})");
    EXPECT_TRUE(result.IsSendOk);
    EXPECT_EQ(result.SMSCount, 3);
    EXPECT_EQ(Client.MeInfo().PhoneMesCount, 3);

    TPhoneMesItem incoming;
    Client.SetOnPhoneSendMes([&](TPhoneMesItem& Item) { incoming = Item; });
    Receive(10024, R"({"fromuser":"c1","fromnickname":"客","content":"收到","phonenum":"139"})");
    EXPECT_EQ(incoming.FromUser, QStringLiteral("c1"));
    EXPECT_EQ(incoming.PhoneNum, QStringLiteral("139"));
    EXPECT_EQ(incoming.Content, QStringLiteral("收到"));

    QString list;
    Client.SetOnImFriendList([&](const QString& L) { list = L; });
    // friendlist arrives as an object, but both the handler and MeInfo receive it as compact JSON
    // text.
    Receive(10021, R"({"friendlist":{"userlist":[{"userid":"c1"}]}})");
    EXPECT_EQ(list, QStringLiteral("{\"userlist\":[{\"userid\":\"c1\"}]}"));
    EXPECT_EQ(Client.MeInfo().UserList, list);
}

TEST_F(DispatchTest, ContactFlagsAndPushedContacts)
{
    auto expert = std::make_unique<TMeInfo>();
    expert->UserId = QStringLiteral("Ex1");
    expert->IsWaitGetCms = true;
    // The stored ID has a capital letter while the replies below use other cases, which shows that
    // these lookups fold ASCII case.
    TMeInfo* stored = Client.AddFriendInfo(std::move(expert));

    // An unknown user ID changes nothing.
    Receive(10026, R"({"userid":"nobody","allowdisturb":true})");
    EXPECT_FALSE(stored->NoDisturb);
    Receive(10026, R"({"userid":"ex1","allowdisturb":true})");
    EXPECT_TRUE(stored->NoDisturb) << "always processed, ID compared ignoring case";

    QStringList boxes;
    // Catches the caption and text the client would show to the user.
    Client.SetMessageBoxHandler(
        [&](const QString& Caption, const QString& Text) { boxes << Caption + "|" + Text; });
    Receive(10032, R"({"ok":true,"expertid":"EX1","isgetcms":true})");
    EXPECT_FALSE(stored->IsWaitGetCms);
    EXPECT_TRUE(stored->IsGetCms);
    EXPECT_TRUE(boxes.isEmpty());
    // A refused subscription leaves IsGetCms as it was and shows exactly one box, with a fixed
    // caption and text.
    Receive(10032, R"({"ok":false,"expertid":"ex1","isgetcms":false})");
    EXPECT_TRUE(stored->IsGetCms);
    EXPECT_EQ(boxes, QStringList({"提示|订阅短信失败咯，请联系管理员！"}));

    // Without the handler, a pushed contact is not added to the directory at all.
    Receive(10034, R"({"userid":"n1"})");
    EXPECT_EQ(Client.FriendCount(), 1) << "no handler: not added";
    TMeInfo* raised = nullptr;
    Client.SetOnAddUserToImUserList([&](TMeInfo& User) { raised = &User; });
    Receive(10034, R"({"userid":"n1","deptid":"d1","nickname":"新","sex":1,"usertype":3,
        "phonenum":"137","isonline":true})");
    ASSERT_EQ(Client.FriendCount(), 2);
    // The handler gets a reference to the directory's own record, so changes made through it show
    // in the directory.
    EXPECT_EQ(raised, Client.GetFriend(1)) << "the directory's own record";
    EXPECT_EQ(raised->NickName, QStringLiteral("新"));
    EXPECT_EQ(raised->UserType, 3);
    EXPECT_TRUE(raised->IsOnline);
    EXPECT_EQ(raised->PhoneNum, QStringLiteral("137"));

    // A contact already listed is updated where it stands, keeping what 10034 does not carry.
    raised->IsGetCms = true;
    TMeInfo* before = raised;
    // N1 folds to the stored n1, so no second record is made.
    Receive(10034, R"({"userid":"N1","nickname":"改","usertype":3,"isonline":false})");
    EXPECT_EQ(Client.FriendCount(), 2);
    EXPECT_EQ(raised, before);
    EXPECT_EQ(raised->NickName, QStringLiteral("改"));
    EXPECT_FALSE(raised->IsOnline);
    EXPECT_TRUE(raised->IsGetCms);
}

TEST_F(DispatchTest, EverythingIsDroppedWhileTimedOut)
{
    int messages = 0;
    Client.SetOnRecMes([&](TMessageItem&) { ++messages; });
    // While timed out, every envelope is dropped before anything else happens. This includes
    // refreshing the stamp and the login reply that would start the heartbeat.
    Client.SetIsTimeOut(true);
    Client.MeInfo().HeartbeatDate = 1.0;
    Receive(10006, R"({"content":"x"})");
    Receive(10018, R"({"errorid":0})");
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(Client.MeInfo().HeartbeatDate, 1.0);
    EXPECT_FALSE(Client.HeartbeatActive());
}

TEST_F(DispatchTest, BadInputIsDroppedButStillCountsAsLifeFromTheServer)
{
    int messages = 0;
    Client.SetOnRecMes([&](TMessageItem&) { ++messages; });
    // Covers empty text, text that is not JSON, envelope data that is broken or not an object, and
    // an envelope that is not an object. It also covers protocol numbers with no receive handling,
    // including values outside any known range.
    const QString bad[] = {
        QString(),
        QStringLiteral("not json"),
        QStringLiteral("{\"protocol\":10006,\"data\":\"{broken\"}"),
        QStringLiteral("{\"protocol\":10006,\"data\":\"[1,2]\"}"),
        QStringLiteral("[10006]"),
        PackProtocolData(10004, QStringLiteral("{\"content\":\"x\"}")),
        PackProtocolData(10036, QStringLiteral("{}")),
        PackProtocolData(99999, QStringLiteral("{}")),
        PackProtocolData(-1, QStringLiteral("{}")),
    };
    for (const QString& text : bad) {
        // Reseeding the stamp for each case shows that each bad input on its own refreshed it.
        Client.MeInfo().HeartbeatDate = 1.0;
        Client.DoReceiveData(text);
        EXPECT_GT(Client.MeInfo().HeartbeatDate, 40000.0) << text.toStdString();
    }
    EXPECT_EQ(messages, 0);
    // A valid message afterwards still dispatches, so bad input leaves no lasting effect.
    Receive(10006, R"({"content":"x"})");
    EXPECT_EQ(messages, 1);
}

TEST_F(DispatchTest, AHandlerMayReplaceItselfWhileRunning)
{
    int first = 0;
    int second = 0;
    Client.SetOnRecMes([&](TMessageItem& Item) {
        // The captured state must survive its own replacement.
        const QString content = Item.Content;
        // The first message installs the second handler in the middle of the call. The second
        // message reaches only the new handler, so first ends at 3 and second at 1.
        Client.SetOnRecMes([&](TMessageItem&) { ++second; });
        first += content.size();
    });
    Receive(10006, R"({"content":"abc"})");
    Receive(10006, R"({"content":"abc"})");
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 1);
}

// Collects every log message while the capture is installed. It is global because a Qt message
// handler is a plain function pointer and cannot capture.
QStringList GDebugLines;

void CaptureDebug(QtMsgType, const QMessageLogContext&, const QString& Message)
{
    GDebugLines << Message;
}

// Off by default because bodies carry private talk; a summary at info, the masked body at
// debug.
TEST_F(DispatchTest, TraceIsOffByDefaultSummarisesAtInfoAndMasksBodiesAtDebug)
{
    // The body holds two password fields that must not appear in any log line, and a nickname that
    // may.
    const QString envelope = PackProtocolData(
        10018,
        QStringLiteral(R"({"errorid":1,"userpwd":"hunter2","ftppwd":"ftpsecret","nickname":"n"})"));
    struct Case
    {
        QString Rules;
        QString Expected; // how the one line starts; empty: no line at all
    };
    // With no rules, no line is logged. The info rule gives a one-line summary of the protocol
    // number and the envelope length. The verbose rules give the envelope body itself with
    // sensitive values masked.
    const Case cases[] = {
        {{}, {}},
        {QStringLiteral("quillon.net.info=true"),
         QStringLiteral("收到数据：protocol 10018, %1 characters").arg(envelope.size())},
        {QString::fromLatin1(NetVerboseRules), QStringLiteral("收到数据：{\"protocol\":10018")},
    };
    // The previous handler is kept so it can be put back at the end, and later tests log as
    // before.
    const QtMessageHandler previous = qInstallMessageHandler(CaptureDebug);
    for (const Case& c : cases) {
        QLoggingCategory::setFilterRules(c.Rules);
        GDebugLines.clear();
        Client.DoReceiveData(envelope);
        if (c.Expected.isEmpty()) {
            EXPECT_TRUE(GDebugLines.isEmpty()) << GDebugLines.join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(GDebugLines.size(), 1) << c.Rules.toStdString();
        const QString line = GDebugLines.value(0);
        EXPECT_TRUE(line.startsWith(c.Expected)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("hunter2")));
        EXPECT_FALSE(line.contains(QStringLiteral("ftpsecret")));
    }
    // After the loop the last captured line is the verbose one. Ordinary keys stay readable while
    // both password values are masked.
    EXPECT_TRUE(GDebugLines.value(0).contains(QStringLiteral("nickname")));
    qInstallMessageHandler(previous);
    // Empty rules restore the default, in which the trace is off.
    QLoggingCategory::setFilterRules({});
}

} // namespace
