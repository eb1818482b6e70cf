/*
 * Drives the HTTP microblog port against a fake service that checks signatures, covering
 * authorisation through a simulated browser, posting with and without a picture, and every failure
 * path. The fixture's opener lambda plays the user's browser: it records the consent URL and
 * fetches it, and the fake service then sends the answer back to the port. The helpers start one
 * asynchronous call, fail the test if the callback fires inside the call, and spin the event loop
 * until it answers. The last test shows that only one authorisation waits on the browser at a
 * time, and that cancelling or a timeout ends it.
 */
#include "support/FakeMicroblogServer.h"
#include "support/TempDir.h"
#include "weibo/TOAuthMicroblogPort.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace quillon::test;

namespace {

const QString AppKey = QStringLiteral("quillon-app");
// The slash, plus and equals signs must survive percent-encoding in the signing key for the
// service to accept signatures.
const QString AppSecret = QStringLiteral("app secret/with+odd=chars");

class MicroblogHttpTest : public ::testing::Test
{
protected:
    MicroblogHttpTest()
    {
        Service.AddToken(QStringLiteral("official"), QStringLiteral("official-secret"));
        // The port is built from the fake service's own settings, so all its requests go to that
        // service.
        const TWeiboSettings settings = Service.ClientSettings();
        Port = std::make_unique<TOAuthMicroblogPort>(settings, [this](const QUrl& Url) {
            // The user's browser: fetches the consent page, which sends it back to the client.
            Opened.append(Url);
            Browser.get(QNetworkRequest(Url));
            return true;
        });
    }

    FakeMicroblogServer Service{AppKey, AppSecret};
    QNetworkAccessManager Browser;
    QList<QUrl> Opened;
    std::unique_ptr<TOAuthMicroblogPort> Port;
    TempDir Dir;
};

// The answers of a port, waited for; nullopt when none came in time.
std::optional<bool> Send(IMicroblogPort& Port, const QString& Token, const QString& Secret,
                         const QString& Text, const QString& Picture)
{
    std::optional<bool> sent;
    Port.SendWeibo(AppKey, AppSecret, Token, Secret, Text, Picture,
                   [&](bool Sent) { sent = Sent; });
    // Passes only when the answer is delivered later from the event loop, never synchronously.
    EXPECT_FALSE(sent) << "answered within the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent.has_value(); }, 30000)) << "no answer";
    return sent;
}

// Granted, or nullopt for a refusal; fails the test when no answer came.
std::optional<IMicroblogPort::TToken> Authorise(IMicroblogPort& Port)
{
    // The outer optional means an answer arrived and the inner one means a token was granted;
    // value_or collapses a timeout into a refusal after the expectation above has already failed
    // the test.
    std::optional<std::optional<IMicroblogPort::TToken>> answer;
    Port.GetUserToken(AppKey, AppSecret, [&](const auto& Granted) { answer = Granted; });
    EXPECT_FALSE(answer) << "answered within the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    return answer.value_or(std::nullopt);
}

TEST_F(MicroblogHttpTest, AuthorisesThenPostsToBothAccountsWithAPicture)
{
    const auto granted = Authorise(*Port);
    ASSERT_TRUE(granted) << Service.Refusals().join(u',').toStdString();
    const QString token = granted->Token;
    const QString secret = granted->TokenSecret;
    EXPECT_TRUE(token.startsWith(QStringLiteral("user-")));
    // The fake service hands out a secret ending in URL-special characters, so this checks that
    // the token form reply is decoded before the secret is kept.
    EXPECT_TRUE(secret.endsWith(QStringLiteral("=+/"))) << "the secret arrives decoded";
    // Authorisation opens the browser exactly once, at the consent page.
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].path(), QStringLiteral("/oauth/authorize"));

    // Bytes of every value, as a real picture has.
    QByteArray bytes;
    // char(i * 7) wraps modulo 256, and 7 shares no factor with 256, so every byte value from 0 to
    // 255 occurs, including zero and the high bytes that a text encoding would mangle.
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7));
    Dir.write(QStringLiteral("chart.png"), bytes);
    const QString picture = Dir.file(QStringLiteral("chart.png"));
    const QString text = QStringLiteral("#每日观察#【Talvero】黄金 & 白银 +1% 看多");
    EXPECT_EQ(Send(*Port, token, secret, text, picture), true);
    EXPECT_EQ(Send(*Port, QStringLiteral("official"), QStringLiteral("official-secret"), text, {}),
              true);

    EXPECT_TRUE(Service.Refusals().isEmpty()) << Service.Refusals().join(u',').toStdString();
    const QList<QJsonObject> posts = Service.Posts();
    ASSERT_EQ(posts.size(), 2);
    // With a picture the post goes to the picture upload path and the service sees the file's name
    // and full byte count; without one it goes to the plain add path.
    EXPECT_EQ(posts[0].value("path").toString(), QStringLiteral("/api/t/add_pic"));
    EXPECT_EQ(posts[0].value("token").toString(), token);
    EXPECT_EQ(posts[0].value("content").toString(), text);
    EXPECT_EQ(posts[0].value("pic").toString(), QStringLiteral("chart.png"));
    EXPECT_EQ(posts[0].value("pic_bytes").toInt(), QFileInfo(picture).size());
    EXPECT_EQ(posts[1].value("path").toString(), QStringLiteral("/api/t/add"));
    EXPECT_EQ(posts[1].value("token").toString(), QStringLiteral("official"));
    EXPECT_EQ(posts[1].value("content").toString(), text);
}

TEST_F(MicroblogHttpTest, FailuresAreReportedNeverTakenForSuccess)
{
    // A wrong secret: the service refuses the signature.
    EXPECT_EQ(Send(*Port, QStringLiteral("official"), QStringLiteral("not-the-secret"),
                   QStringLiteral("x"), {}),
              false);
    // Refusals collects the service's reasons, so exactly one rejected signature was recorded
    // here.
    EXPECT_EQ(Service.Refusals(), QStringList({QStringLiteral("bad signature")}));

    Service.SetFailPosts(true);
    EXPECT_EQ(Send(*Port, QStringLiteral("official"), QStringLiteral("official-secret"),
                   QStringLiteral("x"), {}),
              false);
    // A picture that cannot be read makes the send fail instead of posting text alone.
    EXPECT_EQ(Send(*Port, QStringLiteral("official"), QStringLiteral("official-secret"),
                   QStringLiteral("x"), Dir.file(QStringLiteral("missing.png"))),
              false)
        << "a picture that cannot be read";

    Service.SetDenyConsent(true);
    EXPECT_FALSE(Authorise(*Port));

    // Nobody listening at all.
    TWeiboSettings nowhere;
    // Port 1 on the loopback address has no listener, so the connection fails; the port must still
    // answer false rather than never answering.
    nowhere.OAuthBase = QStringLiteral("http://127.0.0.1:1/oauth/");
    nowhere.ApiBase = QStringLiteral("http://127.0.0.1:1/api/");
    TOAuthMicroblogPort offline(nowhere, [](const QUrl&) { return true; });
    EXPECT_EQ(Send(offline, QStringLiteral("official"), QStringLiteral("official-secret"),
                   QStringLiteral("x"), {}),
              false);
    EXPECT_FALSE(Authorise(offline));
    // Default settings carry no base URLs, and both calls must still answer with a failure.
    TOAuthMicroblogPort unset(TWeiboSettings{}, [](const QUrl&) { return true; });
    EXPECT_EQ(Send(unset, QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("x"), {}),
              false);
    EXPECT_FALSE(Authorise(unset));
}

TEST_F(MicroblogHttpTest, AnAbandonedAuthorisationEndsWhenCancelledAndNoneRunsTwice)
{
    TWeiboSettings settings = Service.ClientSettings();
    // A sixty-second timeout, so ending well inside 20 seconds below proves the cancel ended the
    // wait rather than the timeout.
    settings.AuthorizeTimeoutMs = 60000;
    int opens = 0;
    TOAuthMicroblogPort waiting(settings, [&](const QUrl&) {
        ++opens;
        return true; // the user never comes back from the browser
    });
    QElapsedTimer clock;
    clock.start();
    std::optional<bool> first;
    waiting.GetUserToken(AppKey, AppSecret,
                         [&](const auto& Granted) { first = Granted.has_value(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens == 1; }, 30000));
    // The user asks again while the first is still waiting, then gives up.
    EXPECT_FALSE(Authorise(waiting));
    EXPECT_FALSE(first) << "the second answer ended the first wait";
    // Cancelling ends the pending authorisation with a refusal.
    waiting.CancelAuthorization();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 5000));
    EXPECT_FALSE(*first);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(opens, 1) << "the second authorisation went to the browser too";

    // The time for the browser runs out as well.
    settings.AuthorizeTimeoutMs = 100;
    TOAuthMicroblogPort timed(settings, [](const QUrl&) { return true; });
    clock.restart();
    EXPECT_FALSE(Authorise(timed));
    EXPECT_LT(clock.elapsed(), 20000);
}

} // namespace
