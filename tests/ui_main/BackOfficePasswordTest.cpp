#include "FakeSecretStore.h"
#include "ui/main/BackOfficePassword.h"

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

TBackOfficeSettings Server()
{
    TBackOfficeSettings S;
    S.Engine = TBackOfficeEngine::PostgreSQL;
    S.Host = QStringLiteral("db.office");
    S.Database = QStringLiteral("talvero");
    S.User = QStringLiteral("staff");
    return S;
}

TEST(BackOfficePasswordTest, KeptAskedRememberedOrNotNeeded)
{
    FakeSecretStore Secrets;
    int Asked = 0;
    std::optional<TPasswordAnswer> Answer = TPasswordAnswer{QStringLiteral("s3cret"), false};
    const TAskPassword Ask = [&](const QString& Describe) {
        ++Asked;
        EXPECT_FALSE(Describe.contains(QStringLiteral("s3cret")));
        EXPECT_TRUE(Describe.contains(QStringLiteral("db.office")));
        return Answer;
    };

    // An embedded file needs none.
    EXPECT_EQ(BackOfficePassword(TBackOfficeSettings{}, Secrets, Ask), QString());
    EXPECT_EQ(Asked, 0);

    // Asked each time until the user lets it be kept; then read from the store.
    EXPECT_EQ(BackOfficePassword(Server(), Secrets, Ask), QStringLiteral("s3cret"));
    EXPECT_TRUE(Secrets.Passwords.isEmpty());
    Answer->Remember = true;
    EXPECT_EQ(BackOfficePassword(Server(), Secrets, Ask), QStringLiteral("s3cret"));
    EXPECT_EQ(Secrets.Passwords.value(Server().SecretName()), QStringLiteral("s3cret"));
    EXPECT_EQ(BackOfficePassword(Server(), Secrets, Ask), QStringLiteral("s3cret"));
    EXPECT_EQ(Asked, 2);

    // Cancelled: no password, nothing kept.
    FakeSecretStore Empty;
    Answer.reset();
    EXPECT_EQ(BackOfficePassword(Server(), Empty, Ask), QString());
    EXPECT_TRUE(Empty.Passwords.isEmpty());
}

} // namespace
} // namespace quillon::test
