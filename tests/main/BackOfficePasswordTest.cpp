#include "ui/main/BackOfficePassword.h"
#include "FakeSecretStore.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"
#include "ui/main/logic/BackOfficeSecrets.h"
#include "ui/main/logic/TLoginSettings.h"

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

// Deployments wrote two secrets of the back office into TVOption.ini in clear; each is moved
// into the secret store the first time it is needed and never read from the file again.
TEST(BackOfficePasswordTest, SecretsLeftInTheOptionsFileMoveToTheSecretStore)
{
    struct TCase
    {
        const char* Section;
        const char* Key;
        std::function<QString(const QString& File, TSecretStore& Secrets)> Read;
    };
    TServiceSettings Service;
    Service.ServerHost = QStringLiteral("files.office");
    Service.BackOfficeFtpUser = QStringLiteral("photos");
    const QList<TCase> Cases = {
        {"BackOffice", "ResetPassword",
         [](const QString& File, TSecretStore& Secrets) {
             TBackOfficeSettings S = Server();
             LoadResetPassword(S, File, Secrets);
             return S.ResetPassword;
         }},
        {"BackOfficeFtp", "Password",
         [&Service](const QString& File, TSecretStore& Secrets) {
             return BackOfficeFtpPassword(Service, File, Secrets);
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        TempDir Dir;
        const QString File = Dir.file(QStringLiteral("TVOption.ini"));
        const auto WriteOld = [&] {
            TIniFile Ini(File);
            Ini.WriteString(QLatin1String(Case.Section), QLatin1String(Case.Key),
                            QStringLiteral("Old#2026"));
            Ini.WriteString(QLatin1String(Case.Section), QStringLiteral("User"),
                            QStringLiteral("staff"));
        };
        const auto InFile = [&] {
            return TIniFile(File).ReadString(QLatin1String(Case.Section), QLatin1String(Case.Key));
        };

        // Without a secret service the entry is used where it is, and stays.
        FakeSecretStore Absent;
        Absent.Present = false;
        WriteOld();
        EXPECT_EQ(Case.Read(File, Absent), QStringLiteral("Old#2026"));
        EXPECT_EQ(InFile(), QStringLiteral("Old#2026"));

        FakeSecretStore Secrets;
        EXPECT_EQ(Case.Read(File, Secrets), QStringLiteral("Old#2026"));
        EXPECT_TRUE(InFile().isEmpty());
        EXPECT_EQ(TIniFile(File).ReadString(QLatin1String(Case.Section), QStringLiteral("User")),
                  QStringLiteral("staff"));
        ASSERT_EQ(Secrets.Passwords.size(), 1);
        EXPECT_EQ(Secrets.Passwords.first(), QStringLiteral("Old#2026"));
        // Later reads come from the store; a new value written by a deployment replaces it.
        EXPECT_EQ(Case.Read(File, Secrets), QStringLiteral("Old#2026"));
        {
            TIniFile Ini(File);
            Ini.WriteString(QLatin1String(Case.Section), QLatin1String(Case.Key),
                            QStringLiteral("New#2027"));
        }
        EXPECT_EQ(Case.Read(File, Secrets), QStringLiteral("New#2027"));
        EXPECT_EQ(Case.Read(File, Secrets), QStringLiteral("New#2027"));
        EXPECT_TRUE(InFile().isEmpty());
    }
}

} // namespace
} // namespace quillon::test
