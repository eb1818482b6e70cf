// What a talk window shows for each kind of contact and when it lets a message go.
#include "core/UserType.h"
#include "format/FontDescriptor.h"
#include "ui/talk/logic/TalkRules.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Builds a contact with the fixed id u7, a phone number and department D09, varying only type,
// sex, presence and no-disturb. The defaults give sex 0, online and disturbable.
TMeInfo Contact(int UserType, int Sex = 0, bool Online = true, bool NoDisturb = false)
{
    TMeInfo C;
    C.UserId = QStringLiteral("u7");
    C.NickName = QStringLiteral("王小");
    C.UserType = UserType;
    C.Sex = Sex;
    C.PhoneNum = QStringLiteral("13800000000");
    C.IsOnline = Online;
    C.NoDisturb = NoDisturb;
    C.Deptid = QStringLiteral("D09");
    return C;
}

TEST(TalkRulesTest, CardFollowsTheContactsType)
{
    const QString Slogan = QStringLiteral("Talvero，真诚为您服务！");
    const QString Motto = QStringLiteral("让全球每一位投资者都可以方便的获取最满意的专家服务");
    // Each row pairs a contact with the viewer's own type and the card fields expected. The expert
    // row is the only one that sets the link, risk-notice and shared-files flags, and the type 0
    // row expects every field empty.
    const struct
    {
        const char* Name;
        TMeInfo Who;
        int Me;
        QString Key, Caption, Desc, Desc2;
        bool Link, Risk, Share;
    } Cases[] = {
        {"customer man", Contact(UT_Customer), UT_Service, "cman", "客户",
         "手机：13800000000", "", false, false, false},
        {"customer woman, seen by an expert: no phone", Contact(UT_Customer, 1), UT_Expert,
         "cwoman", "客户", "", "", false, false, false},
        {"expert", Contact(UT_Expert), UT_Customer, "u7", "专家", "点击专家照片，了解该专家", "",
         true, true, true},
        {"service", Contact(UT_Service), UT_Customer, "u7", "Talvero客服", Slogan, Motto, false,
         false, false},
        {"advisor", Contact(UT_Advisor), UT_Customer, "guwen", "财富顾问",
         "我是您的私人财富顾问，真诚为您服务！", "私人服务热线：13800000000", false, false, false},
        {"administrator", Contact(UT_SuperAdmin), UT_Customer, "service", "超级管理员", Slogan,
         Motto, false, false, false},
        {"unknown type: no card", Contact(0), UT_Customer, "", "", "", "", false, false, false},
    };
    // Every failure carries the row's name, so a broken case can be picked out among the loop's
    // assertions.
    for (const auto& C : Cases) {
        const TTalkCard Card = TalkCard(C.Who, C.Me);
        EXPECT_EQ(Card.CardKey, C.Key) << C.Name;
        EXPECT_EQ(Card.GroupCaption, C.Caption) << C.Name;
        EXPECT_EQ(Card.Desc, C.Desc) << C.Name;
        EXPECT_EQ(Card.Desc2, C.Desc2) << C.Name;
        EXPECT_EQ(Card.Desc2IsLink, C.Link) << C.Name;
        EXPECT_EQ(Card.RiskNotice, C.Risk) << C.Name;
        EXPECT_EQ(Card.ShowSharedFiles, C.Share) << C.Name;
    }
}

TEST(TalkRulesTest, PageAddressesKeepTheUserIdInsideItsPlace)
{
    // Strings are compared exactly, so the capitalised scheme and the .html suffix are part of
    // what is pinned.
    EXPECT_EQ(CardPageUrl(QStringLiteral("files.example"), QStringLiteral("zhuanjia01")),
              QStringLiteral("Http://files.example/expert/zhuanjia01.html"));
    // A hand-typed ID cannot climb out of the card folder or add a query.
    EXPECT_EQ(CardPageUrl(QStringLiteral("h"), QStringLiteral("../x?y")),
              QStringLiteral("Http://h/expert/..%2Fx%3Fy.html"));
    // Both an empty host and an empty id give an empty string rather than a partial address.
    EXPECT_TRUE(CardPageUrl(QString(), QStringLiteral("k")).isEmpty());
    EXPECT_TRUE(CardPageUrl(QStringLiteral("h"), QString()).isEmpty());

    // The address is parsed back through QUrl so that host, port 81 and path are checked
    // separately. The OperId value decodes to the whole "a&b=c", so the ampersand was encoded
    // instead of starting a second query item.
    const QUrl List(ExpertListUrl(QStringLiteral("www.example"), QStringLiteral("a&b=c")));
    EXPECT_EQ(List.host(), QStringLiteral("www.example"));
    EXPECT_EQ(List.port(), 81);
    EXPECT_EQ(List.path(), QStringLiteral("/explist.aspx"));
    EXPECT_EQ(QUrlQuery(List).queryItemValue(QStringLiteral("OperId"), QUrl::FullyDecoded),
              QStringLiteral("a&b=c"));
    // Without a host, no list address is made.
    EXPECT_TRUE(ExpertListUrl(QString(), QStringLiteral("x")).isEmpty());
}

TEST(TalkRulesTest, SendingNeedsTextAnOnlineContactAndNoDisturbOnlyStopsCustomers)
{
    // The surrounding spaces show that they do not make an otherwise non-empty message count as
    // blank.
    const QString Text = QStringLiteral("  你好 ");
    const struct
    {
        const char* Name;
        QString Text;
        TMeInfo Who;
        int Me;
        TTalkRefusal Expected;
    } Cases[] = {
        {"blank", QStringLiteral(" \n\t "), Contact(UT_Advisor), UT_Customer, TTalkRefusal::Blank},
        {"offline", Text, Contact(UT_Advisor, 0, false), UT_Customer, TTalkRefusal::Offline},
        {"customer to no-disturb advisor", Text, Contact(UT_Advisor, 0, true, true), UT_Customer,
         TTalkRefusal::NoDisturb},
        {"expert to no-disturb advisor", Text, Contact(UT_Advisor, 0, true, true), UT_Expert,
         TTalkRefusal::None},
        {"customer to advisor", Text, Contact(UT_Advisor), UT_Customer, TTalkRefusal::None},
    };
    // The rows show no-disturb refusing only a customer sender: the same contact accepts an
    // expert's message.
    for (const auto& C : Cases)
        EXPECT_EQ(CheckTalkSend(C.Text, C.Who, C.Me), C.Expected) << C.Name;
    // The wording of the two refusal messages shown to the user is pinned exactly.
    EXPECT_EQ(TalkRefusalText(TTalkRefusal::Offline),
              QStringLiteral("该用户不在线不能对其发送即时消息，请选择发送短信功能！"));
    EXPECT_EQ(TalkRefusalText(TTalkRefusal::NoDisturb),
              QStringLiteral("该用户设置了免打扰功能,暂时无法对其发送消息！"));
}

TEST(TalkRulesTest, MessageCarriesTheContactsDepartmentAndEscapedText)
{
    // The sender has no department, so D09 in the item can only come from the contact.
    TMeInfo Me;
    Me.UserId = QStringLiteral("kehu01");
    Me.UserType = UT_Customer;
    Me.NickName = QStringLiteral("张");
    // The first field holds text with a tag, a web address, a leading space and a trailing
    // newline. The second is the font JSON, which the item keeps unchanged.
    const TMessageItem Item = BuildTalkMessage(
        {QStringLiteral(" <b>看 http://a.example/x </b>\n"), QStringLiteral("{\"size\":9}"),
         QStringLiteral("{\"imagelist\":[]}")},
        Me, Contact(UT_Advisor));
    EXPECT_EQ(Item.Deptid, QStringLiteral("D09"));
    EXPECT_EQ(Item.FromUser, QStringLiteral("kehu01"));
    EXPECT_EQ(Item.FromUserType, UT_Customer);
    EXPECT_EQ(Item.ToUser, QStringLiteral("u7"));
    EXPECT_EQ(Item.RoomID, 0);
    EXPECT_FALSE(Item.Content.contains(QLatin1String("<b>")));
    // Starting with the escaped tag shows the leading space was dropped. The "<a " check shows the
    // address became a link while the user's own tag did not survive as markup.
    EXPECT_TRUE(Item.Content.startsWith(QLatin1String("&lt;b&gt;")));
    EXPECT_TRUE(Item.Content.contains(QLatin1String("<a ")));
    EXPECT_EQ(Item.FontString, QStringLiteral("{\"size\":9}"));
}

TEST(TalkRulesTest, UnusableFontFallsBackToAPlainDefault)
{
    const QString Good =
        QStringLiteral(R"({"name":"Tahoma","size":9,"color":255,"bold":true})");
    // A usable font string passes through unchanged.
    EXPECT_EQ(ReadableFontString(Good), Good);
    // An empty string, non-JSON text and a font of size 0 all come back as a font that JsonToFont
    // reads as size 10 and colour 0.
    for (const QString& Bad : {QString(), QStringLiteral("garbage"),
                               QStringLiteral(R"({"name":"Tahoma","size":0})")}) {
        const TChatFont Font = JsonToFont(ReadableFontString(Bad));
        EXPECT_EQ(Font.Size, 10) << Bad.toStdString();
        EXPECT_EQ(Font.Color, 0) << Bad.toStdString();
    }
}

} // namespace
