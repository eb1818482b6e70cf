/*
 * Turns on SSL in the shared local PostgreSQL cluster using a freshly made self-signed
 * certificate. It then checks, for each SSL mode, whether TBackOfficeDatabase opens and whether
 * pg_stat_ssl reports the session as encrypted. Stranger is a second certificate that did not sign
 * the server's, used to test refusal under full verification. FSslOn is true only once SSL was
 * enabled, so TearDown switches it off only then; the second test switches it off itself and
 * clears the flag. A separate test checks how SslMode and SslRootCert are read from the ini file.
 */
#include "backoffice/TBackOfficeDatabase.h"
#include "core/TIniFile.h"
#include "support/LocalPostgres.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

const QString Refused = QStringLiteral("无法与后台数据库建立安全连接");

// The test's cluster serves a certificate the test made; a second, unrelated one stands for
// a root that did not sign it (another CA, or an attacker's server in between).
class EncryptedConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocalPostgres& Pg = LocalPostgres::Instance();
        // Missing server binaries skip the test. Binaries that are present but fail to start count
        // as a failure.
        if (Pg.BinariesMissing())
            GTEST_SKIP() << Pg.Reason().toStdString();
        ASSERT_TRUE(Pg.Available()) << Pg.Reason().toStdString();
        ASSERT_TRUE(Server.Valid()) << Server.Error().toStdString();
        ASSERT_TRUE(Stranger.Valid()) << Stranger.Error().toStdString();
        QString Error;
        Base.Engine = TBackOfficeEngine::PostgreSQL;
        Base.Host = QStringLiteral("127.0.0.1");
        Base.Port = Pg.Port();
        Base.User = Pg.User();
        Base.Database = Pg.CreateDatabase(&Error);
        ASSERT_FALSE(Base.Database.isEmpty()) << Error.toStdString();
        ASSERT_TRUE(Pg.EnableSsl(Server.CertificateFile(), Server.KeyFile(), &Error))
            << Error.toStdString();
        // Set last, so a failed assertion above leaves TearDown from touching the server's SSL
        // setting.
        FSslOn = true;
    }

    void TearDown() override
    {
        if (FSslOn) {
            EXPECT_TRUE(LocalPostgres::Instance().DisableSsl());
        }
    }

    // Opens with the mode and root; on success tells whether the session is encrypted.
    std::optional<bool> Connect(TBackOfficeSslMode Mode, const QString& Root, QString* Error)
    {
        // Each call opens a fresh connection with the base settings and only the mode and root
        // changed.
        TBackOfficeSettings S = Base;
        S.SslMode = Mode;
        S.SslRootCert = Root;
        TBackOfficeDatabase Db;
        if (!Db.Open(S, QString(), Error))
            return std::nullopt;
        QSqlQuery Query(Db.Database());
        // Returns nullopt when the open fails and also when the status query fails, so Error is
        // the only way to tell these apart.
        if (!Query.exec(
                QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) ||
            !Query.next())
            return std::nullopt;
        return Query.value(0).toBool();
    }

    QString OddRootPath()
    {
        // A blank and a single quote in the file name check that the root path reaches the
        // connection options intact, where both need quoting.
        const QString Path = FDir.file(QStringLiteral("ca it's.pem"));
        QFile::copy(Server.CertificateFile(), Path);
        return Path;
    }

    TempDir FDir;
    SelfSignedCertificate Server;
    SelfSignedCertificate Stranger;
    TBackOfficeSettings Base;
    bool FSslOn = false;
};

TEST_F(EncryptedConnectionTest, EachModeEncryptsAndChecksTheServerAsItSays)
{
    struct Case
    {
        const char* Name;
        TBackOfficeSslMode Mode;
        QString Root;
        std::optional<bool> Encrypted; // nullopt: must be refused
    };
    // Disable must not encrypt. Prefer and require encrypt without checking the certificate, and
    // verify-full encrypts only with the signing root. An unrelated root, or a root file that does
    // not exist, must be refused.
    const Case Cases[] = {
        {"disable", TBackOfficeSslMode::Disable, {}, false},
        {"prefer", TBackOfficeSslMode::Prefer, {}, true},
        {"require, without a root", TBackOfficeSslMode::Require, {}, true},
        {"verify-full with the signing root", TBackOfficeSslMode::VerifyFull,
         Server.CertificateFile(), true},
        {"verify-full with the signing root at a path with a blank and a quote",
         TBackOfficeSslMode::VerifyFull, OddRootPath(), true},
        {"verify-full with another root", TBackOfficeSslMode::VerifyFull,
         Stranger.CertificateFile(), std::nullopt},
        {"verify-full with a missing root file", TBackOfficeSslMode::VerifyFull,
         Stranger.CertificateFile() + QStringLiteral(".missing"), std::nullopt},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        QString Error;
        const std::optional<bool> Encrypted = Connect(C.Mode, C.Root, &Error);
        EXPECT_EQ(Encrypted, C.Encrypted) << Error.toStdString();
        // For refused cases, the user-facing text must begin with the secure-connection prefix and
        // carry the reason marker.
        if (!C.Encrypted) {
            const QString Text = OpenFailureText(Error);
            EXPECT_TRUE(Text.startsWith(Refused)) << Text.toStdString();
            EXPECT_TRUE(Text.contains(QStringLiteral("（原因："))) << Text.toStdString();
        }
    }
}

TEST_F(EncryptedConnectionTest, RequireRefusesAServerWithoutEncryptionWherePreferFallsBack)
{
    // With SSL off, prefer falls back to a plain session (false), while require refuses to open.
    ASSERT_TRUE(LocalPostgres::Instance().DisableSsl());
    FSslOn = false;
    QString Error;
    EXPECT_EQ(Connect(TBackOfficeSslMode::Prefer, {}, &Error), std::optional<bool>(false))
        << Error.toStdString();
    EXPECT_EQ(Connect(TBackOfficeSslMode::Require, {}, &Error), std::nullopt);
    EXPECT_TRUE(OpenFailureText(Error).startsWith(Refused)) << Error.toStdString();
}

TEST(BackOfficeSettingsTest, SslModeIsReadAndAnUnreadableModeChecksFully)
{
    TempDir Dir;
    const QString File = Dir.file(QStringLiteral("TVOption.ini"));
    // An empty value defaults to prefer. The mode is trimmed and read without regard to case, and
    // an unrecognised spelling falls back to the strictest mode, verify-full.
    const std::pair<const char*, TBackOfficeSslMode> Cases[] = {
        {"", TBackOfficeSslMode::Prefer},
        {"disable", TBackOfficeSslMode::Disable},
        {" Require ", TBackOfficeSslMode::Require},
        {"verify-full", TBackOfficeSslMode::VerifyFull},
        {"verify_ful", TBackOfficeSslMode::VerifyFull}};
    for (const auto& [Text, Mode] : Cases) {
        {
            TIniFile Ini(File);
            Ini.WriteString(QStringLiteral("BackOffice"), QStringLiteral("SslMode"),
                            QString::fromLatin1(Text));
            Ini.WriteString(QStringLiteral("BackOffice"), QStringLiteral("SslRootCert"),
                            QStringLiteral("/etc/quillon/ca it's.pem"));
            ASSERT_TRUE(Ini.UpdateFile());
        }
        const TBackOfficeSettings S = TBackOfficeSettings::Load(TIniFile(File));
        EXPECT_EQ(S.SslMode, Mode) << Text;
        // The root path, with its blank and quote, is read back unchanged in every case.
        EXPECT_EQ(S.SslRootCert, QStringLiteral("/etc/quillon/ca it's.pem"));
    }
}

} // namespace
} // namespace quillon::test
