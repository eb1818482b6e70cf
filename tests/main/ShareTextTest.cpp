/*
 * Checks ShareTextLines, which always yields ten lines. The last line is the download line, with
 * "?id=" added only for user type 2, from a non-blank IBOperID, and for user type 4, from the
 * user's own id. The fixed lines at the top are also checked.
 */
#include "ui/main/logic/ShareText.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareTextTest, OnlyAdvisorsAndTheirExpertsAddAReferralId)
{
    const QString Address = QStringLiteral("http://dl.example.test/talvero");
    struct Case
    {
        int UserType;
        const char* IBOperID;
        QString LastLine;
    };
    const QString Bare = QStringLiteral("下载地址： ") + Address;
    // Types 1, 3 and 99 never add an id, even when an IBOperID is given, and an IBOperID of spaces
    // counts as none.
    const Case Cases[] = {
        {1, "guwen01", Bare},                 // a customer's advisor is not his to share
        {2, "guwen01", Bare + "?id=guwen01"}, // an expert credits his advisor
        {2, "  ", Bare},                      // an expert without one
        {3, "", Bare},
        {4, "", Bare + "?id=me01"}, // an advisor his own id
        {99, "guwen01", Bare},
    };
    for (const Case& C : Cases) {
        const QStringList Lines =
            ShareTextLines(C.UserType, QStringLiteral("me01"), C.IBOperID, Address);
        ASSERT_EQ(Lines.size(), 10);
        EXPECT_EQ(Lines.last(), C.LastLine) << C.UserType;
    }
    const QStringList Lines = ShareTextLines(1, QStringLiteral("kehu01"), {}, Address);
    EXPECT_EQ(Lines.first(), QStringLiteral("Talvero，中国领先的股票期货学习培训平台"));
    EXPECT_TRUE(Lines[1].isEmpty() && Lines[5].isEmpty() && Lines[8].isEmpty());
    EXPECT_EQ(
        Lines[6] + Lines[7],
        QStringLiteral("专家资源：经济学家、证券期货公司研究院精英、私募基金经理、民间实盘高手"));
}

} // namespace
