/*
 * Exercises loading and saving of the login settings against a temporary folder and a fake secret
 * store, and reads deployment and options files into service settings. Loading has two steps: Load
 * reads the local file at once, then ReadKept asks the store for the password and answers through
 * the event loop. Saving writes the file at once and reports the store's result later. The helpers
 * below wrap both steps and spin the event loop, so each call reads like a fresh program start.
 */
#include "ui/main/logic/TLoginSettings.h"
#include "FakeSecretStore.h"
#include "core/TIniFile.h"
#include "core/TPathInfo.h"
#include "core/settings/TLocalSettings.h"
#include "core/settings/TOptionsSettings.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "ui/main/logic/PasswordScramble.h"

#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace quillon::test;

namespace {
// Key used both to scramble a password into the old file form and to unscramble it on load. The
// tests only need the two uses to match.
const QString SettingsKey = QStringLiteral("abcdefghi");

// Each call reads the files afresh, as a new start of the program does, and lets the event
// loop run until the store has answered.
TLoginSettings LoadLogin(const TPathInfo& Paths, TSecretStore& Secrets, const QString& ScrambleKey)
{
    TLocalSettings Local(Paths.LocalConfigFile());
    const TLoginSettings FromFile = TLoginSettings::Load(Local, Secrets, ScrambleKey);
    QObject Context;
    std::optional<TLoginSettings> Kept;
    // Context lives until the wait below ends, so the answer can still be delivered to it.
    FromFile.ReadKept(Secrets, &Context, [&](const TLoginSettings& S) { Kept = S; });
    // Right after ReadKept returns, Kept must still be empty, since the answer may only come from
    // the event loop.
    EXPECT_FALSE(Kept) << "the store answered within the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Kept.has_value(); }, WaitMs));
    // If the store never answers within WaitMs, the wait has already flagged the failure and the
    // file-only settings are returned.
    return Kept.value_or(FromFile);
}

// True when the file was written and the password kept as asked.
bool SaveLogin(const TLoginSettings& S, const TPathInfo& Paths, TSecretStore& Secrets,
               bool Remember, QString* Error = nullptr)
{
    TLocalSettings Local(Paths.LocalConfigFile());
    QObject Context;
    std::optional<bool> Kept;
    const bool Saved =
        S.Save(Local, Secrets, Remember, Error, &Context, [&](bool Done) { Kept = Done; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Kept.has_value(); }, WaitMs));
    // A missing answer counts as not kept. The result is true only when both the file write and
    // the store succeed.
    return Saved && Kept.value_or(false);
}

TServiceSettings LoadService(const TPathInfo& Paths)
{
    return TServiceSettings::Load(TOptionsSettings::Load(Paths.ConfigFile()), Paths.BinPath());
}

struct LoginSettingsTest : ::testing::Test
{
    TempDir Dir;
    // The data path and the configuration path both point at the temporary folder.
    TPathInfo Paths{Dir.path(), Dir.path()};
    FakeSecretStore Secrets;

    TIniFile Local() const { return TIniFile(Paths.LocalConfigFile()); }
    void WriteLocal(const QByteArray& Text) const
    {
        // Dir.write takes a path relative to the folder, so the folder prefix is cut from the full
        // local file path.
        Dir.write(Paths.LocalConfigFile().mid(Dir.path().size()), Text);
    }
};
} // namespace

TEST_F(LoginSettingsTest, EmptyLocalIniGivesDefaults)
{
    const auto S = LoadLogin(Paths, Secrets, SettingsKey);
    EXPECT_EQ(S.UserName, QString());
    EXPECT_EQ(S.Password, QString());
    EXPECT_EQ(S.PartnerName, QString());
    EXPECT_EQ(S.StartTab, 1);
    EXPECT_EQ(S.LoginCount, 0);
    EXPECT_FALSE(S.PasswordCorrupt);
}

TEST_F(LoginSettingsTest, PartnerGetsOneBlankAndBlankPartnerIsEmpty)
{
    // The partner value is trimmed and given one trailing blank, so " ABC " becomes "ABC ". Tmpid
    // is read from another section.
    WriteLocal("[Login]\nPartner= ABC \nStart=3\ntimes=7\n[TradeParam]\nTmpid=42\n");
    auto S = LoadLogin(Paths, Secrets, SettingsKey);
    EXPECT_EQ(S.PartnerName, QStringLiteral("ABC "));
    EXPECT_EQ(S.StartTab, 3);
    EXPECT_EQ(S.LoginCount, 7);
    EXPECT_EQ(S.Tmpid, QStringLiteral("42"));
    WriteLocal("[Login]\nPartner=   \n");
    EXPECT_EQ(LoadLogin(Paths, Secrets, SettingsKey).PartnerName, QString());
}

TEST_F(LoginSettingsTest, LegacyPasswordMovesToSecretStoreAndLeavesTheFile)
{
    // Only the scrambled file form is written here. Loading must unscramble it, move it into the
    // store under the user name and blank the file entry.
    WriteLocal("[Login]\nUser=zs\nPwd=" +
               ScramblePassword(QStringLiteral("pw1"), SettingsKey).toLatin1() + "\n");
    const auto S = LoadLogin(Paths, Secrets, SettingsKey);
    EXPECT_EQ(S.Password, QStringLiteral("pw1"));
    EXPECT_EQ(Secrets.Passwords.value(QStringLiteral("zs")), QStringLiteral("pw1"));
    EXPECT_EQ(Local().ReadString(QStringLiteral("Login"), QStringLiteral("Pwd")), QString());
    // The next start finds it in the store.
    EXPECT_EQ(LoadLogin(Paths, Secrets, SettingsKey).Password, QStringLiteral("pw1"));
}

TEST_F(LoginSettingsTest, UnreadableLegacyPasswordsLoadEmpty)
{
    struct Case
    {
        const char* Pwd;
        bool Corrupt;
    };
    // Neither string loads as a password. Only ABC is expected to be reported as corrupt, and in
    // both cases the file entry is cleared.
    for (const Case& C : {Case{"ABC", true}, Case{"XYZW", false}}) {
        WriteLocal(QByteArray("[Login]\nUser=zs\nPwd=") + C.Pwd + "\n");
        const auto S = LoadLogin(Paths, Secrets, SettingsKey);
        EXPECT_EQ(S.Password, QString()) << C.Pwd;
        EXPECT_EQ(S.PasswordCorrupt, C.Corrupt) << C.Pwd;
        EXPECT_EQ(Local().ReadString(QStringLiteral("Login"), QStringLiteral("Pwd")), QString());
    }
}

TEST_F(LoginSettingsTest, SaveCountsLoginsAndKeepsThePasswordOnlyInTheStore)
{
    TLoginSettings S;
    S.UserName = QStringLiteral(" zs ");
    S.Password = QStringLiteral(" pw ");
    S.LoginCount = 4;
    // Saving trims user and password, raises the count from 4 to 5 in the file, and keeps the
    // password only in the store.
    EXPECT_TRUE(SaveLogin(S, Paths, Secrets, true));
    EXPECT_EQ(Local().ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("zs"));
    EXPECT_EQ(Local().ReadInteger(QStringLiteral("Login"), QStringLiteral("times"), 0), 5);
    EXPECT_EQ(Local().ReadString(QStringLiteral("Login"), QStringLiteral("Pwd")), QString());
    EXPECT_EQ(Secrets.Passwords.value(QStringLiteral("zs")), QStringLiteral("pw"));

    EXPECT_TRUE(SaveLogin(S, Paths, Secrets, false)); // "记住" unticked forgets it
    EXPECT_FALSE(Secrets.Passwords.contains(QStringLiteral("zs")));
}

TEST_F(LoginSettingsTest, ALocalIniThatCannotBeWrittenSaysWhy)
{
    // A plain file named blocker stands where a folder is needed, so the local file under it
    // cannot be created.
    Dir.write(QStringLiteral("blocker"), "a file where the folder should be");
    const TPathInfo Blocked(Dir.file(QStringLiteral("blocker/")),
                            Dir.file(QStringLiteral("blocker/")));
    TLoginSettings S;
    S.UserName = QStringLiteral("zs");
    QString Error;
    EXPECT_FALSE(SaveLogin(S, Blocked, Secrets, false, &Error));
    EXPECT_TRUE(Error.contains(QStringLiteral("Local.ini"))) << Error.toStdString();
    Error.clear();
    // A save into the writable folder must leave Error empty, showing that success sets no
    // message.
    SaveLogin(S, Paths, Secrets, false, &Error);
    EXPECT_TRUE(Error.isEmpty());
}

TEST_F(LoginSettingsTest, WithoutSecretServiceOnlyTheUserNameIsRemembered)
{
    Secrets.Present = false;
    TLoginSettings S;
    S.UserName = QStringLiteral("zs");
    S.Password = QStringLiteral("pw");
    QString Error;
    // The false result comes only from the store being absent. An empty Error shows the file part
    // was written.
    EXPECT_FALSE(SaveLogin(S, Paths, Secrets, true, &Error));
    EXPECT_TRUE(Error.isEmpty()) << "the file part still saved";
    const auto Loaded = LoadLogin(Paths, Secrets, SettingsKey);
    EXPECT_EQ(Loaded.UserName, QStringLiteral("zs"));
    EXPECT_EQ(Loaded.Password, QString());
    EXPECT_FALSE(Loaded.CanKeepPassword);
}

TEST_F(LoginSettingsTest, DeploymentSettingsAreReadInAnyCase)
{
    // Section and key names match regardless of case, and values are trimmed. An empty file leaves
    // the FTP port at 21.
    const struct
    {
        const char* Text;
        QString ServerHost;
        QString WebHost;
        int FtpPort;
    } cases[] = {
        {"", "", "", 21},
        {"[Server]\nHost=10.1.1.1\n[Service]\nWebHost=w.test\n[BackOfficeFtp]\nPort=2121\n",
         "10.1.1.1", "w.test", 2121},
        {"[SERVER]\nhost= 10.1.1.2 \n[service]\nwebhost=v.test\n[backofficeftp]\nport=2122\n",
         "10.1.1.2", "v.test", 2122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Dir.write(Paths.ConfigFile().mid(Dir.path().size()), c.Text);
        const TServiceSettings S = LoadService(Paths);
        EXPECT_EQ(S.ServerHost, c.ServerHost);
        EXPECT_EQ(S.WebHost, c.WebHost);
        EXPECT_EQ(S.BackOfficeFtpPort, c.FtpPort);
    }
}

TEST_F(LoginSettingsTest, ImageHostLimitsAndCalculatorsComeFromTheOptionsFile)
{
    const QString Options = Paths.ConfigFile().mid(Dir.path().size());
    // Calculators is a comma list whose entries are trimmed and whose empty entries are dropped,
    // so " qcalc , ,xcalc" gives two.
    Dir.write(Options, "[web]\nimagehost= pics.example.test \n"
                       "[Programs]\nCalculators= qcalc , ,xcalc\n"
                       "[Limits]\nMaxMessageChars=1000\nMaxViewEntries=-3\nPictureMemoryMB=x\n"
                       "MaxPicturesPerEntry=7\n");
    const auto S = LoadService(Paths);
    EXPECT_EQ(S.ImageHost, QStringLiteral("pics.example.test"));
    EXPECT_EQ(S.Calculators, QStringList({"qcalc", "xcalc"}));
    EXPECT_EQ(S.Limits.MaxMessageChars, 1000);
    EXPECT_EQ(S.Limits.MaxPicturesPerEntry, 7);
    // Values that are not positive numbers keep their defaults.
    EXPECT_EQ(S.Limits.MaxViewEntries, TContentLimits().MaxViewEntries);
    // PictureMemoryMB=x is not a number, so the default of 256 MB stays. It is held in bytes as
    // 256 << 20 = 268435456.
    EXPECT_EQ(S.Limits.PictureMemoryBytes, qint64(256) << 20);

    Dir.write(Options, "");
    const auto Defaults = LoadService(Paths);
    EXPECT_EQ(Defaults.ImageHost, QString());
    EXPECT_EQ(Defaults.Calculators.first(), QStringLiteral("gnome-calculator"));
    // With an empty options file the defaults are 64 * 1024 = 65536 message characters, 5000 view
    // entries and 30 pictures per entry.
    EXPECT_EQ(Defaults.Limits.MaxMessageChars, 64 * 1024);
    EXPECT_EQ(Defaults.Limits.MaxViewEntries, 5000);
    EXPECT_EQ(Defaults.Limits.MaxPicturesPerEntry, 30);
}
