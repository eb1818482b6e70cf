/*
 * Checks login error texts: code 4 names the web address only when one is set and not blank, code
 * 5 has a fixed text, and codes 0, -1, 7 and 10018 give none.
 */
#include "net/LoginErrorText.h"

#include <gtest/gtest.h>

TEST(LoginErrorTextTest, OutdatedClientNamesTheWebAddressOnlyWhenOneIsSet)
{
    EXPECT_EQ(
        LoginErrorText(4, QStringLiteral("http://www.example.test")),
        QStringLiteral("客户端版本太低，请尽快升级，如升级后仍无法使用，请访问Talvero官方网址 "
                       "http://www.example.test 下载最新版本软件后重新覆盖安装即可！"));
    EXPECT_EQ(LoginErrorText(4, {}), QStringLiteral("客户端版本太低，请尽快升级！"));
    EXPECT_EQ(LoginErrorText(4, QStringLiteral("  ")),
              QStringLiteral("客户端版本太低，请尽快升级！"));
}

TEST(LoginErrorTextTest, AcceptedAndUnknownRepliesHaveNoText)
{
    for (const int ErrorId : {0, -1, 7, 10018}) {
        EXPECT_TRUE(LoginErrorText(ErrorId, QStringLiteral("http://x.test")).isEmpty()) << ErrorId;
    }
    EXPECT_EQ(LoginErrorText(5, {}), QStringLiteral("用户名或密码错误！"));
}
