/*
 * Checks the pure functions that build microblog texts from an author, the site address, a topic
 * and the message. How an author is linked and named depends on UserType and on whether IBOperID
 * is empty, and each case table pins one result per type. Official and personal texts differ only
 * in the bracketed name after the topic.
 */
#include "weibo/WeiboTexts.h"

#include <gtest/gtest.h>

namespace {

const QString Site = QStringLiteral("http://www.example.test");

TEST(WeiboTexts, DialogBodyLinksExpertsAndAdvisorsToTheirPage)
{
    const struct
    {
        TWeiboAuthor Author;
        // The site has no trailing slash, yet the link has exactly one slash before hudong.asp.
        const char* Body;
    } cases[] = {
        {{2, "zj01", "王", "ib7"}, "  http://www.example.test/hudong.asp?pid=zj01&id=ib7 text"},
        {{2, "zj01", "王", ""}, "  http://www.example.test/hudong.asp?pid=zj01 text"},
        {{4, "gw01", "陈", "ib7"}, "  http://www.example.test/hudong.asp?id=gw01 text"},
        {{3, "kf01", "客服", ""}, "text"},
        {{1, "kh01", "客户", ""}, "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendWeiboBody(c.Author, Site, QStringLiteral("  text \n")),
                  QString::fromUtf8(c.Body))
            << c.Author.UserType;
}

TEST(WeiboTexts, OfficialPostsNameEveryoneButStaff)
{
    const QString topic = WeiboTopic(QStringLiteral("每日观察"));
    EXPECT_EQ(topic, QStringLiteral("#每日观察#"));
    // An empty topic stays empty rather than becoming two # signs.
    EXPECT_EQ(WeiboTopic({}), QString());
    // Type 1 is named by nickname in brackets, while types 3 and 99 get no name at all.
    EXPECT_EQ(OfficialWeiboText({1, "kh01", "小张", ""}, topic, QStringLiteral("看多")),
              QStringLiteral("#每日观察#【小张】看多"));
    EXPECT_EQ(OfficialWeiboText({3, "kf01", "客服", ""}, topic, QStringLiteral("看多")),
              QStringLiteral("#每日观察#看多"));
    EXPECT_EQ(OfficialWeiboText({99, "admin", "管理员", ""}, {}, QStringLiteral("看多")),
              QStringLiteral("看多"));
    EXPECT_EQ(PersonalWeiboText(topic, QStringLiteral("看多")), QStringLiteral("#每日观察#【Talvero】看多"));
}

TEST(WeiboTexts, RoomMessagesAndInstructions)
{
    const TRoomWeiboTexts expert = RoomMessageWeiboTexts(
        {2, "zj01", "王", "ib7"}, Site + QLatin1Char('/'), QStringLiteral("#盘中寄语#"), QStringLiteral(" 多 "));
    // The official text keeps the message untrimmed after two spaces, while the personal one trims
    // it and follows the link with one space.
    EXPECT_EQ(expert.Official,
              QStringLiteral("#盘中寄语#【王】  http://www.example.test/hudong.asp?pid=zj01&id=ib7  多 "));
    EXPECT_EQ(expert.Personal,
              QStringLiteral("#盘中寄语#【Talvero】http://www.example.test/hudong.asp?pid=zj01&id=ib7 多"));
    const TRoomWeiboTexts staff =
        RoomMessageWeiboTexts({3, "kf01", "客服", ""}, Site, QStringLiteral("#x#"), QStringLiteral(" 多 "));
    EXPECT_EQ(staff.Official, QStringLiteral("#x#【客服】  http://www.example.test/hudong.asp?pid=kf01 多"));
    const TRoomWeiboTexts advisor =
        RoomMessageWeiboTexts({4, "gw01", "陈", "ib7"}, Site, QStringLiteral("#x#"), QStringLiteral("多"));
    EXPECT_EQ(advisor.Personal, QStringLiteral("#x#【Talvero】http://www.example.test/hudong.asp?id=gw01 多"));
}

} // namespace
