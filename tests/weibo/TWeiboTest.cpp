#include "support/FakeMicroblogPort.h"
#include "weibo/TWeibo.h"

#include <gtest/gtest.h>

using quillon::test::FakeMicroblogPort;

namespace {

class TWeiboTest : public ::testing::Test
{
protected:
    TWeiboTest()
    {
        auto port = std::make_unique<FakeMicroblogPort>();
        Port = port.get();
        Weibo = std::make_unique<TWeibo>(std::move(port));
        Weibo->SetAppKey(QStringLiteral("key"));
        Weibo->SetAppSecret(QStringLiteral("secret"));
        Weibo->SetShowMessage([this](bool IsError, const QString& Text) {
            Boxes.append((IsError ? QStringLiteral("E:") : QStringLiteral("I:")) + Text);
        });
        Weibo->SetOnAuthorized([this](const QString& T, const QString& S) {
            Updates.append(T + QLatin1Char('|') + S);
        });
    }

    FakeMicroblogPort* Port = nullptr;
    std::unique_ptr<TWeibo> Weibo;
    QStringList Boxes;
    QStringList Updates;
};

TEST_F(TWeiboTest, EachAccountPostsWithItsOwnPairAndSaysHowItWent)
{
    Weibo->AddUser(QStringLiteral("offtok"), QStringLiteral("off=secret"));
    Weibo->AddUser(QStringLiteral("mytok"), QStringLiteral("mysecret"));
    EXPECT_TRUE(Weibo->SendToOfficial(QStringLiteral("hello"), QStringLiteral("/p.png")));
    EXPECT_TRUE(Weibo->SendToTeacher(QStringLiteral("mine"), {}));
    Port->Accept = false;
    EXPECT_FALSE(Weibo->SendToOfficial(QStringLiteral("again"), {}));
    EXPECT_FALSE(Weibo->SendToTeacher(QStringLiteral("again"), {}));
    EXPECT_EQ(Port->Posts, QStringList({QStringLiteral("offtok|off=secret|hello|/p.png"),
                                        QStringLiteral("mytok|mysecret|mine|"),
                                        QStringLiteral("offtok|off=secret|again|"),
                                        QStringLiteral("mytok|mysecret|again|")}));
    EXPECT_EQ(Boxes, QStringList({QStringLiteral("I:发送微博到官方微博成功！"),
                                  QStringLiteral("I:发送微博到个人微博成功！"),
                                  QStringLiteral("E:发送微博到官方微博失败！"),
                                  QStringLiteral("E:发送微博到个人微博失败！")}));
}

TEST_F(TWeiboTest, AMissingAccountPostsNothingAndSaysNothing)
{
    EXPECT_FALSE(Weibo->SendToOfficial(QStringLiteral("x"), {}));
    Weibo->AddUser(QStringLiteral("offtok"), QStringLiteral("offsecret"));
    EXPECT_FALSE(Weibo->SendToTeacher(QStringLiteral("x"), {}));
    Weibo->ClearUser();
    EXPECT_EQ(Weibo->UserCount(), 0);
    EXPECT_FALSE(Weibo->SendToOfficial(QStringLiteral("x"), {}));
    EXPECT_TRUE(Port->Posts.isEmpty());
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(TWeiboTest, AuthorisationAddsThePairAndHandsItToTheServerOnly)
{
    EXPECT_FALSE(Weibo->Authorization());
    EXPECT_EQ(Boxes, QStringList({QStringLiteral("E:很遗憾，授权不成功！")}));
    EXPECT_TRUE(Updates.isEmpty());

    Weibo->AddUser(QStringLiteral("offtok"), QStringLiteral("offsecret"));
    Port->GrantToken = QStringLiteral("newtok");
    Port->GrantSecret = QStringLiteral("newsecret");
    EXPECT_TRUE(Weibo->Authorization());
    EXPECT_EQ(Port->Authorisations.last(), QStringLiteral("key|secret"));
    EXPECT_EQ(Updates, QStringList({QStringLiteral("newtok|newsecret")}));
    EXPECT_EQ(Weibo->UserCount(), 2);
    EXPECT_TRUE(Weibo->SendToTeacher(QStringLiteral("now"), {}));
    EXPECT_EQ(Port->Posts.last(), QStringLiteral("newtok|newsecret|now|"));
}

} // namespace
