/*
 * Tests the account layer over a fake port: which token pair each send uses, which message it
 * shows, what authorisation adds and what happens to answers that arrive once the object is gone.
 * The first pair added is used for official posts and the second for the personal one, and the
 * fake port records every post as token, secret, text and picture joined by bars. Each call hands
 * in a callback writing into a shared optional that the helpers poll until it is set.
 */
#include "weibo/TWeibo.h"
#include "support/FakeMicroblogPort.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using quillon::test::FakeMicroblogPort;

namespace {

class TWeiboTest : public ::testing::Test
{
protected:
    TWeiboTest()
    {
        auto port = std::make_unique<FakeMicroblogPort>();
        // A raw pointer kept before ownership moves into TWeibo, so the test can steer the fake
        // port; it is valid only while Weibo lives.
        Port = port.get();
        Weibo = std::make_unique<TWeibo>(std::move(port));
        Weibo->SetAppKey(QStringLiteral("key"));
        Weibo->SetAppSecret(QStringLiteral("secret"));
        Weibo->SetShowMessage([this](bool IsError, const QString& Text) {
            // Each shown message is recorded with an E: prefix for errors and I: otherwise, so
            // tests compare kind and text together.
            Boxes.append((IsError ? QStringLiteral("E:") : QStringLiteral("I:")) + Text);
        });
        Weibo->SetOnAuthorized([this](const QString& T, const QString& S) {
            Updates.append(T + QLatin1Char('|') + S);
        });
    }

    // What a call answered: nullopt until it did.
    using TAnswer = std::shared_ptr<std::optional<bool>>;
    static TAnswer Answer() { return std::make_shared<std::optional<bool>>(); }
    static TWeibo::TOnDone Into(const TAnswer& Answer)
    {
        return [Answer](bool Ok) { *Answer = Ok; };
    }
    static std::optional<bool> Waited(const TAnswer& Answer)
    {
        // Polls the event loop for up to five seconds; a missing answer fails the test and returns
        // nullopt.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Answer->has_value(); }, 5000)) << "no answer";
        return *Answer;
    }
    std::optional<bool> Official(const QString& Text, const QString& Picture = {})
    {
        const TAnswer answer = Answer();
        Weibo->SendToOfficial(Text, Picture, Into(answer));
        return Waited(answer);
    }
    std::optional<bool> Teacher(const QString& Text)
    {
        const TAnswer answer = Answer();
        Weibo->SendToTeacher(Text, {}, Into(answer));
        return Waited(answer);
    }
    std::optional<bool> Authorise()
    {
        const TAnswer answer = Answer();
        Weibo->Authorization(Into(answer));
        return Waited(answer);
    }

    FakeMicroblogPort* Port = nullptr;
    std::unique_ptr<TWeibo> Weibo;
    QStringList Boxes;
    QStringList Updates;
};

TEST_F(TWeiboTest, EachAccountPostsWithItsOwnPairAndSaysHowItWent)
{
    // The first pair added serves the official account and the second the personal one.
    Weibo->AddUser(QStringLiteral("offtok"), QStringLiteral("off=secret"));
    Weibo->AddUser(QStringLiteral("mytok"), QStringLiteral("mysecret"));
    EXPECT_EQ(Official(QStringLiteral("hello"), QStringLiteral("/p.png")), true);
    EXPECT_EQ(Teacher(QStringLiteral("mine")), true);
    // With the fake port refusing, both sends answer false and show error messages.
    Port->Accept = false;
    EXPECT_EQ(Official(QStringLiteral("again")), false);
    EXPECT_EQ(Teacher(QStringLiteral("again")), false);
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
    // With no pairs the official send fails, and with only one pair the personal send fails;
    // neither reaches the port or shows a message.
    EXPECT_EQ(Official(QStringLiteral("x")), false);
    Weibo->AddUser(QStringLiteral("offtok"), QStringLiteral("offsecret"));
    EXPECT_EQ(Teacher(QStringLiteral("x")), false);
    Weibo->ClearUser();
    EXPECT_EQ(Weibo->UserCount(), 0);
    EXPECT_EQ(Official(QStringLiteral("x")), false);
    EXPECT_TRUE(Port->Posts.isEmpty());
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(TWeiboTest, AuthorisationAddsThePairAndHandsItToTheServerOnly)
{
    // The fake port refuses by default, so the first authorisation shows the failure message and
    // gives OnAuthorized nothing.
    EXPECT_EQ(Authorise(), false);
    EXPECT_EQ(Boxes, QStringList({QStringLiteral("E:很遗憾，授权不成功！")}));
    EXPECT_TRUE(Updates.isEmpty());

    Weibo->AddUser(QStringLiteral("offtok"), QStringLiteral("offsecret"));
    Port->GrantToken = QStringLiteral("newtok");
    Port->GrantSecret = QStringLiteral("newsecret");
    EXPECT_EQ(Authorise(), true);
    // The port receives the app key and secret, and the granted pair is passed on, added as the
    // second pair and used for the personal post that follows.
    EXPECT_EQ(Port->Authorisations.last(), QStringLiteral("key|secret"));
    EXPECT_EQ(Updates, QStringList({QStringLiteral("newtok|newsecret")}));
    EXPECT_EQ(Weibo->UserCount(), 2);
    EXPECT_EQ(Teacher(QStringLiteral("now")), true);
    EXPECT_EQ(Port->Posts.last(), QStringLiteral("newtok|newsecret|now|"));
}

TEST_F(TWeiboTest, AnAnswerArrivingAfterTheAccountsAreGoneIsDropped)
{
    Weibo->AddUser(QStringLiteral("offtok"), QStringLiteral("offsecret"));
    const TAnswer answer = Answer();
    Weibo->SendToOfficial(QStringLiteral("late"), {}, Into(answer));
    // The object is destroyed while the post is still pending; the 20 ms wait gives a late answer
    // the chance to arrive, and it must reach neither the callback nor the message hook.
    Weibo.reset();
    QTest::qWait(20);
    EXPECT_FALSE(answer->has_value());
    EXPECT_TRUE(Boxes.isEmpty());
}

} // namespace
