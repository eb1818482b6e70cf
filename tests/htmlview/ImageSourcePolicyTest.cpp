/*
 * Checks IsAllowedRemoteImage against the two roots set by SetImageWebRoot and SetImageHost. The
 * cases expect a URL to pass only when it is http, has the root's host and port, carries no user
 * info, and has a path strictly below the root after '..' is resolved. Scheme and host case do not
 * matter. SetUp sets both roots and TearDown clears them, so each test starts from known settings
 * and leaves none behind.
 */
#include "platform/htmlview/ImageSourcePolicy.h"
#include "format/ChatHtml.h"

#include <gtest/gtest.h>

namespace {

class ImageSourcePolicyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetImageWebRoot(QStringLiteral("http://pics.example.test:8080/chat/upload/"));
        SetImageHost(QStringLiteral("old.example.test"));
    }
    void TearDown() override
    {
        // Cleared so that later tests start with no remote root allowed.
        SetImageWebRoot(QString());
        SetImageHost(QString());
    }
};

TEST_F(ImageSourcePolicyTest, RemotePicturesOnlyBelowTheConfiguredRoots)
{
    const struct
    {
        const char* Url;
        bool Allowed;
    } Cases[] = {
        {"http://pics.example.test:8080/chat/upload/0cc1.jpg", true},
        {"HTTP://PICS.example.test:8080/chat/upload/a/b.png", true},
        {"http://old.example.test/chat/images/0cc1.jpg", true},
        {"http://pics.example.test:8080/chat/upload/", false},
        {"http://pics.example.test/chat/upload/0cc1.jpg", false}, // other port
        {"https://pics.example.test:8080/chat/upload/0cc1.jpg", false},
        {"http://pics.example.test:8080/chat/uploads/0cc1.jpg", false},
        {"http://pics.example.test:8080/chat/upload/../../admin.png", false},
        {"http://pics.example.test.evil.test:8080/chat/upload/x.jpg", false},
        {"http://user:pw@pics.example.test:8080/chat/upload/x.jpg", false},
        {"http://old.example.test/other/x.jpg", false},
        {"ftp://pics.example.test:8080/chat/upload/x.jpg", false},
        {"file:///chat/upload/x.jpg", false},
    };
    // Each case is checked on its own, and its URL is printed when it fails.
    for (const auto& Case : Cases)
        EXPECT_EQ(IsAllowedRemoteImage(QUrl(QString::fromUtf8(Case.Url))), Case.Allowed)
            << Case.Url;
}

TEST_F(ImageSourcePolicyTest, NothingRemoteBeforeTheRootsAreKnown)
{
    SetImageWebRoot(QString());
    SetImageHost(QString());
    EXPECT_FALSE(IsAllowedRemoteImage(
        QUrl(QStringLiteral("http://pics.example.test:8080/chat/upload/x.jpg"))));
    // An empty host must not turn "http:///chat/images/" into a prefix that matches anything.
    EXPECT_FALSE(IsAllowedRemoteImage(QUrl(QStringLiteral("http:///chat/images/x.jpg"))));
    // With the host cleared, the /chat/images/ path on any host allows nothing.
    EXPECT_FALSE(IsAllowedRemoteImage(QUrl(QStringLiteral("http://any.test/chat/images/x.jpg"))));
}

} // namespace
