#include "ui/main/BackOfficePassword.h"
#include "FakeSecretStore.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/main/logic/BackOfficeSecrets.h"
#include "ui/main/logic/TLoginSettings.h"

#include <QTest>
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

// The password as the connection gets it, letting the event loop run until it is known.
QString PasswordOf(const TBackOfficeSettings& Settings, TSecretStore& Secrets,
                   const TAskPassword& Ask, bool AfterRefusal = false)
{
    QObject Context;
    std::optional<QString> Answer;
    BackOfficePassword(Settings, Secrets, &Context, Ask, AfterRefusal,
                       [&](const QString& Password) { Answer = Password; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Answer.has_value(); }, WaitMs));
    return Answer.value_or(QStringLiteral("(no answer)"));
}

// A secret the options file may hold, as the main window reads it.
QString SecretOf(const std::function<void(QObject*, TSecretHandler)>& Read)
{
    QObject Context;
    std::optional<QString> Answer;
    Read(&Context, [&](const QString& Secret) { Answer = Secret; });
    EXPECT_FALSE(Answer) << "answered within the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Answer.has_value(); }, WaitMs));
    return Answer.value_or(QStringLiteral("(no answer)"));
}

TEST(BackOfficePasswordTest, KeptAskedRememberedOrNotNeeded)
{
    FakeSecretStore Secrets;
    int Asked = 0;
    std::optional<TPasswordAnswer> Answer = TPasswordAnswer{QStringLiteral("s3cret"), false};
    bool Offered = false; // the dialog's "remember" switch
    const TAskPassword Ask = [&](const QString& Describe, bool CanRemember,
                                 TPasswordAnswerHandler Reply) {
        ++Asked;
        Offered = CanRemember;
        EXPECT_FALSE(Describe.contains(QStringLiteral("s3cret")));
        EXPECT_TRUE(Describe.contains(QStringLiteral("db.office")));
        Reply(Answer);
    };

    // An embedded file needs none.
    EXPECT_EQ(PasswordOf(TBackOfficeSettings{}, Secrets, Ask), QString());
    EXPECT_EQ(Asked, 0);

    // Asked each time until the user lets it be kept; then read from the store.
    EXPECT_EQ(PasswordOf(Server(), Secrets, Ask), QStringLiteral("s3cret"));
    EXPECT_TRUE(Secrets.Passwords.isEmpty());
    Answer->Remember = true;
    EXPECT_EQ(PasswordOf(Server(), Secrets, Ask), QStringLiteral("s3cret"));
    EXPECT_EQ(Secrets.Passwords.value(Server().SecretName()), QStringLiteral("s3cret"));
    EXPECT_EQ(PasswordOf(Server(), Secrets, Ask), QStringLiteral("s3cret"));
    EXPECT_EQ(Asked, 2);

    // Cancelled: no password, nothing kept.
    FakeSecretStore Empty;
    Answer.reset();
    EXPECT_EQ(PasswordOf(Server(), Empty, Ask), QString());
    EXPECT_TRUE(Empty.Passwords.isEmpty());
    EXPECT_TRUE(Offered);

    // Without a secret service the dialog cannot offer to remember it.
    Empty.Present = false;
    Answer = TPasswordAnswer{QStringLiteral("s3cret"), false};
    EXPECT_EQ(PasswordOf(Server(), Empty, Ask), QStringLiteral("s3cret"));
    EXPECT_FALSE(Offered);
}

// The server refused what the store kept: it is forgotten and the user asked, instead of the
// wrong one coming back on every try.
TEST(BackOfficePasswordTest, ARefusedKeptPasswordIsForgottenAndAskedAgain)
{
    FakeSecretStore Secrets;
    Secrets.Passwords.insert(Server().SecretName(), QStringLiteral("old"));
    int Asked = 0;
    const TAskPassword Ask = [&](const QString&, bool, TPasswordAnswerHandler Reply) {
        ++Asked;
        Reply(TPasswordAnswer{QStringLiteral("new"), false});
    };
    EXPECT_EQ(PasswordOf(Server(), Secrets, Ask), QStringLiteral("old"));
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(PasswordOf(Server(), Secrets, Ask, true), QStringLiteral("new"));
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
        std::function<void(const QString& File, TSecretStore& Secrets, QObject* Context,
                           TSecretHandler Done)>
            Read;
    };
    TServiceSettings Service;
    Service.ServerHost = QStringLiteral("files.office");
    Service.BackOfficeFtpUser = QStringLiteral("photos");
    const QList<TCase> Cases = {
        {"BackOffice", "ResetPassword",
         [](const QString& File, TSecretStore& Secrets, QObject* Context, TSecretHandler Done) {
             LoadResetPassword(Server(), File, Secrets, Context,
                               [Done](const TBackOfficeSettings& S) { Done(S.ResetPassword); });
         }},
        {"BackOfficeFtp", "Password",
         [&Service](const QString& File, TSecretStore& Secrets, QObject* Context,
                    TSecretHandler Done) {
             BackOfficeFtpPassword(Service, File, Secrets, Context, std::move(Done));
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
        const auto Read = [&](TSecretStore& Secrets) {
            return SecretOf([&](QObject* Context, TSecretHandler Done) {
                Case.Read(File, Secrets, Context, std::move(Done));
            });
        };
        const auto InFile = [&] {
            return TIniFile(File).ReadString(QLatin1String(Case.Section), QLatin1String(Case.Key));
        };

        // Without a secret service the entry is used where it is, and stays.
        FakeSecretStore Absent;
        Absent.Present = false;
        WriteOld();
        EXPECT_EQ(Read(Absent), QStringLiteral("Old#2026"));
        EXPECT_EQ(InFile(), QStringLiteral("Old#2026"));

        FakeSecretStore Secrets;
        EXPECT_EQ(Read(Secrets), QStringLiteral("Old#2026"));
        EXPECT_TRUE(InFile().isEmpty());
        EXPECT_EQ(TIniFile(File).ReadString(QLatin1String(Case.Section), QStringLiteral("User")),
                  QStringLiteral("staff"));
        ASSERT_EQ(Secrets.Passwords.size(), 1);
        EXPECT_EQ(Secrets.Passwords.first(), QStringLiteral("Old#2026"));
        // Later reads come from the store; a new value written by a deployment replaces it.
        EXPECT_EQ(Read(Secrets), QStringLiteral("Old#2026"));
        {
            TIniFile Ini(File);
            Ini.WriteString(QLatin1String(Case.Section), QLatin1String(Case.Key),
                            QStringLiteral("New#2027"));
        }
        EXPECT_EQ(Read(Secrets), QStringLiteral("New#2027"));
        EXPECT_EQ(Read(Secrets), QStringLiteral("New#2027"));
        EXPECT_TRUE(InFile().isEmpty());
    }
}

} // namespace
} // namespace quillon::test
