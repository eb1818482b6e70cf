/*
 * Checks the pure rules for received room messages. PrepareReceivedContent turns raw content into
 * a display form and a history form, with faces and pictures resolved and hostile markup removed.
 * RoomEntryName picks the sender label for the viewer. RoomJoinLine builds the welcome line, and
 * RoomAnnounce and RoomSoundFile decide sound and attention. Most tests are tables of cases that
 * each carry a label for failure output.
 */
#include "ui/rooms/logic/RoomReceiveRules.h"
#include "core/TMessageItem.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"

#include <gtest/gtest.h>

TEST(PrepareReceivedContent, ShowsWaitingPicturesAndStoresWebAddresses)
{
    // Only md5 appears in the image list. other has a token in the text but no listed file.
    const QString md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString other = QStringLiteral("ffffffffffffffffffffffffffffffff");
    // the sender's token case does not matter; an unlisted picture's token stays as sent
    const QString content =
        QStringLiteral("看[face:01.gif]") + MakeImageToken(md5).toUpper() + MakeImageToken(other);
    const QString imgData = QStringLiteral(R"({"imagelist":[{"filename":"%1.jpg"}]})").arg(md5);

    const TReceivedContent r =
        PrepareReceivedContent(content, imgData, QStringLiteral("file:///w/WaitImg.gif"),
                               QStringLiteral("http://h/i/"), TReceivedHtmlPolicy{});

    const QString faces = ReplaceFaceTokens(QStringLiteral("看[face:01.gif]"));
    EXPECT_EQ(r.Display, faces + MakeImageTag(md5, QStringLiteral("file:///w/WaitImg.gif")) +
                             MakeImageToken(other));
    EXPECT_EQ(r.History,
              faces +
                  MakeImageTag(md5, QStringLiteral("http://h/i/") + md5 + QStringLiteral(".jpg")) +
                  MakeImageToken(other));
}

namespace {

// Fills only the sender fields, which are all that the naming and announce rules read.
TMessageItem From(const QString& id, int type, const QString& nick)
{
    TMessageItem item;
    item.FromUser = id;
    item.FromUserType = type;
    item.FromNickName = nick;
    return item;
}

} // namespace

// Public messages use the nickname. A staff viewer (type 3) sees "sender对receiver说", and an own
// message, matched without regard to case ("ME" against "me"), reads "我对小李说". To a customer, a
// type 3 sender shows as "管理员", type 99 as "系统", and an expert (2) under his own name.
TEST(RoomEntryName, PrivateMessagesNameBothEndsForStaffAndHideStaffNamesFromOthers)
{
    const QString to = QStringLiteral("小李");
    const TRoomViewer customer{QStringLiteral("me"), 1};
    const TRoomViewer staff{QStringLiteral("s1"), 3};
    const struct
    {
        const char* what;
        TInfoType kind;
        TRoomViewer viewer;
        TMessageItem item;
        QString expected;
    } cases[] = {
        {"public", IT_PubMes, customer, From("x", 3, "客服甲"), QStringLiteral("客服甲")},
        {"staff viewer", IT_AloneMes, staff, From("x", 1, "张三"), QStringLiteral("张三对小李说")},
        {"own, any case", IT_AloneMes, customer, From("ME", 1, "我自己"),
         QStringLiteral("我对小李说")},
        {"from service", IT_AloneMes, customer, From("x", 3, "客服甲"), QStringLiteral("管理员")},
        {"from admin", IT_AloneMes, customer, From("x", 99, "超管"), QStringLiteral("系统")},
        {"from expert", IT_AloneMes, customer, From("x", 2, "王老师"), QStringLiteral("王老师")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoomEntryName(c.kind, c.viewer, c.item, to), c.expected) << c.what;
}

// Under the policy built from the web root, the stray closing tags, the picture outside the web
// root and the onerror attribute are all dropped. The opened DIV is closed after the face is
// replaced, so the fake system line stays inside the message.
TEST(PrepareReceivedContent, HostileContentIsCleanedBeforeFacesAndPictures)
{
    const QString content = QStringLiteral(
        R"(hi</span></DIV><DIV style="padding:10px;font-size:14px;color:#ff0000">【系统消息】)"
        R"(<img src="/dev/zero"><img src="http://h/i/a.jpg" onerror="x">[face:01.gif])");
    const TReceivedContent r = PrepareReceivedContent(
        content, QString(), QStringLiteral("file:///w/WaitImg.gif"), QStringLiteral("http://h/i/"),
        MakeReceivedHtmlPolicy(QStringLiteral("http://h/i/"),
                               TContentLimits{.MaxMessageChars = 1000}));
    // The fake system line stays inside the message; the picture from the web root stays.
    const QString clean =
        QStringLiteral(R"(hi<DIV style="padding:10px;font-size:14px;color:#ff0000">【系统消息】)"
                       R"(<img src="http://h/i/a.jpg">)");
    EXPECT_EQ(r.Display, clean + ReplaceFaceTokens(QStringLiteral("[face:01.gif]")) +
                             QStringLiteral("</DIV>"));
    EXPECT_EQ(r.History, r.Display);
}

TEST(RoomJoinLine, WelcomesTheNewcomer)
{
    // The nickname is escaped: "<img ...>" comes out as "&lt;img ...&gt;" in the line.
    EXPECT_EQ(RoomJoinLine(QStringLiteral("张三")),
              QStringLiteral("<DIV style=\"padding:10px;font-size:14px;color:#ff0000\">【系统消息】"
                             "&nbsp;&nbsp;张三进来了！大家热烈欢迎他的到来吧！</DIV>"));
    // A nickname is a name, not markup.
    EXPECT_TRUE(RoomJoinLine(QStringLiteral("<img src=/dev/zero>"))
                    .contains(QStringLiteral("&lt;img src=/dev/zero&gt;进来了")));
}

// Sound plays only for another user's public, private or instruction message, when the option is
// on and the message is not a replay. Attention stays on for such messages even with the option
// off or on a replay, and is off for own messages, join lines and notices.
TEST(RoomAnnounce, OwnItemsAreSilentAndReplaysMakeNoSound)
{
    const TRoomViewer me{QStringLiteral("me"), 1};
    const struct
    {
        const char* what;
        TInfoType kind;
        QString from;
        bool history, option;
        bool sound, attention;
    } cases[] = {
        {"public from another", IT_PubMes, "x", false, true, true, true},
        {"private from another", IT_AloneMes, "x", false, true, true, true},
        {"instruction", IT_ZhiLin, "x", false, true, true, true},
        {"option off", IT_PubMes, "x", false, false, false, true},
        {"replayed", IT_PubMes, "x", true, true, false, true},
        {"own message", IT_PubMes, "ME", false, true, false, false},
        {"join line", IT_UserLogin, "x", false, true, false, false},
        {"notice", IT_Notice, "x", false, true, false, false},
    };
    for (const auto& c : cases) {
        TMessageItem item = From(c.from, 1, {});
        item.IsHistory = c.history;
        const TRoomAnnounce a = RoomAnnounce(c.kind, me, item, c.option);
        EXPECT_EQ(a.PlaySound, c.sound) << c.what;
        EXPECT_EQ(a.DrawAttention, c.attention) << c.what;
    }
    // Each sounding kind has its own file, and a join line has none, which is the empty string.
    EXPECT_TRUE(RoomSoundFile(IT_PubMes).endsWith(QStringLiteral("PubMes.wav")));
    EXPECT_TRUE(RoomSoundFile(IT_AloneMes).endsWith(QStringLiteral("RoomMes.wav")));
    EXPECT_TRUE(RoomSoundFile(IT_ZhiLin).endsWith(QStringLiteral("CmdMes.wav")));
    EXPECT_TRUE(RoomSoundFile(IT_UserLogin).isEmpty());
}
