#include "support/FakeMicroblogServer.h"
#include "support/TempDir.h"
#include "weibo/TOAuthMicroblogPort.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

const QString AppKey = QStringLiteral("quillon-app");
const QString AppSecret = QStringLiteral("app secret/with+odd=chars");

class MicroblogHttpTest : public ::testing::Test
{
protected:
    MicroblogHttpTest()
    {
        Service.AddToken(QStringLiteral("official"), QStringLiteral("official-secret"));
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

TEST_F(MicroblogHttpTest, AuthorisesThenPostsToBothAccountsWithAPicture)
{
    QString token, secret;
    ASSERT_TRUE(Port->GetUserToken(AppKey, AppSecret, token, secret)) << Service.Refusals().join(u',').toStdString();
    EXPECT_TRUE(token.startsWith(QStringLiteral("user-")));
    EXPECT_TRUE(secret.endsWith(QStringLiteral("=+/"))) << "the secret arrives decoded";
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].path(), QStringLiteral("/oauth/authorize"));

    // Bytes of every value, as a real picture has.
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7));
    Dir.write(QStringLiteral("chart.png"), bytes);
    const QString picture = Dir.file(QStringLiteral("chart.png"));
    const QString text = QStringLiteral("#每日观察#【Talvero】黄金 & 白银 +1% 看多");
    EXPECT_TRUE(Port->SendWeibo(AppKey, AppSecret, token, secret, text, picture));
    EXPECT_TRUE(Port->SendWeibo(AppKey, AppSecret, QStringLiteral("official"),
                                QStringLiteral("official-secret"), text, {}));

    EXPECT_TRUE(Service.Refusals().isEmpty()) << Service.Refusals().join(u',').toStdString();
    const QList<QJsonObject> posts = Service.Posts();
    ASSERT_EQ(posts.size(), 2);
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
    EXPECT_FALSE(Port->SendWeibo(AppKey, AppSecret, QStringLiteral("official"),
                                 QStringLiteral("not-the-secret"), QStringLiteral("x"), {}));
    EXPECT_EQ(Service.Refusals(), QStringList({QStringLiteral("bad signature")}));

    Service.SetFailPosts(true);
    EXPECT_FALSE(Port->SendWeibo(AppKey, AppSecret, QStringLiteral("official"),
                                 QStringLiteral("official-secret"), QStringLiteral("x"), {}));

    Service.SetDenyConsent(true);
    QString token = QStringLiteral("unchanged"), secret;
    EXPECT_FALSE(Port->GetUserToken(AppKey, AppSecret, token, secret));
    EXPECT_EQ(token, QStringLiteral("unchanged"));

    // Nobody listening at all.
    TWeiboSettings nowhere;
    nowhere.OAuthBase = QStringLiteral("http://127.0.0.1:1/oauth/");
    nowhere.ApiBase = QStringLiteral("http://127.0.0.1:1/api/");
    TOAuthMicroblogPort offline(nowhere, [](const QUrl&) { return true; });
    EXPECT_FALSE(offline.SendWeibo(AppKey, AppSecret, QStringLiteral("official"),
                                   QStringLiteral("official-secret"), QStringLiteral("x"), {}));
    EXPECT_FALSE(offline.GetUserToken(AppKey, AppSecret, token, secret));
    TOAuthMicroblogPort unset(TWeiboSettings{}, [](const QUrl&) { return true; });
    EXPECT_FALSE(unset.SendWeibo(AppKey, AppSecret, QStringLiteral("t"), QStringLiteral("s"),
                                 QStringLiteral("x"), {}));
}

TEST_F(MicroblogHttpTest, AnAbandonedAuthorisationEndsWhenCancelledAndNoneRunsTwice)
{
    TWeiboSettings settings = Service.ClientSettings();
    settings.AuthorizeTimeoutMs = 60000;
    TOAuthMicroblogPort* port = nullptr;
    bool second = true;
    int opens = 0;
    TOAuthMicroblogPort waiting(settings, [&](const QUrl&) {
        if (++opens > 1)
            return false;
        // The user asks again while the first is still waiting, never comes back from the
        // browser, then gives up.
        QTimer::singleShot(0, port, [&] {
            QString t, s;
            second = port->GetUserToken(AppKey, AppSecret, t, s);
        });
        QTimer::singleShot(200, port, &TOAuthMicroblogPort::CancelAuthorization);
        return true;
    });
    port = &waiting;
    QElapsedTimer clock;
    clock.start();
    QString token, secret;
    EXPECT_FALSE(waiting.GetUserToken(AppKey, AppSecret, token, secret));
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(second);
    EXPECT_EQ(opens, 1) << "the second authorisation went to the browser too";
}

} // namespace
