#include "ui/main/BackOfficePassword.h"
#include "FakeSecretStore.h"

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

// The server refused what the store kept: it is forgotten and the user asked, instead of the
// wrong one coming back on every try.
TEST(BackOfficePasswordTest, ARefusedKeptPasswordIsForgottenAndAskedAgain)
{
    FakeSecretStore Secrets;
    Secrets.Passwords.insert(Server().SecretName(), QStringLiteral("old"));
    int Asked = 0;
    const TAskPassword Ask = [&](const QString&) {
        ++Asked;
        return std::optional<TPasswordAnswer>(TPasswordAnswer{QStringLiteral("new"), false});
    };
    EXPECT_EQ(BackOfficePassword(Server(), Secrets, Ask), QStringLiteral("old"));
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(BackOfficePassword(Server(), Secrets, Ask, true), QStringLiteral("new"));
    EXPECT_EQ(Asked, 1);
    EXPECT_FALSE(Secrets.Passwords.contains(Server().SecretName()));
}

} // namespace
} // namespace quillon::test
