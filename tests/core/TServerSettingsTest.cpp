/*
 * Tests TServerSettings, which reads the Server section with names in any case. Missing or
 * malformed values fall back to defaults, and an empty Host connects to 127.0.0.1. Save updates
 * keys under their existing spelling, appends the others, removes empty ones and keeps other
 * sections. Tls is read as off only when empty, absent or set to an off word.
 */
#include "core/TServerSettings.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using quillon::test::TempDir;

TEST(TServerSettings, LoadsEveryKeyInAnyCaseWithItsDefault)
{
    // Defaults are an empty host, port 8821, no code page and 0 bytes. A non-number or negative
    // size gives 0, and keys in another section are ignored.
    const struct
    {
        const char* Text;
        QString Host;
        QString ConnectHost;
        int Port;
        QByteArray CodePage;
        qint64 MaxMessageBytes;
    } cases[] = {
        {"", "", "127.0.0.1", 8821, "", 0},
        {"[Server]\nHost=10.0.0.5\nPort=9000\nCodePage=UTF-8\nMaxMessageBytes=65536\n", "10.0.0.5",
         "10.0.0.5", 9000, "UTF-8", 65536},
        // The login page writes "host"; hand-edited files use any case for either name.
        {"[server]\nhost= 10.0.0.6 \nPORT=9001\ncodepage=GB18030\nmaxmessagebytes=10\n", "10.0.0.6",
         "10.0.0.6", 9001, "GB18030", 10},
        {"[SERVER]\nHost=\nPort=abc\nMaxMessageBytes=-5\n", "", "127.0.0.1", 8821, "", 0},
        {"[Server]\nMaxMessageBytes=lots\n[Other]\nHost=1.2.3.4\n", "", "127.0.0.1", 8821, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TempDir dir;
        dir.write("TVOption.ini", c.Text);
        const TServerSettings s = TServerSettings::Load(TIniFile(dir.file("TVOption.ini")));
        EXPECT_EQ(s.Host, c.Host);
        EXPECT_EQ(s.ConnectHost(), c.ConnectHost);
        EXPECT_EQ(s.Port, c.Port);
        EXPECT_EQ(s.CodePage, c.CodePage);
        EXPECT_EQ(s.MaxMessageBytes, c.MaxMessageBytes);
    }
}

TEST(TServerSettings, SaveThenLoadGivesTheSameSettingsAndKeepsOtherSections)
{
    TempDir dir;
    dir.write("TVOption.ini", "[Service]\nWebHost=web\n[Server]\nhost=old\ncodepage=GBK\n");
    TServerSettings saved;
    saved.Host = QStringLiteral("192.168.1.2");
    saved.Port = 7000;
    saved.MaxMessageBytes = 4096;
    {
        TIniFile ini(dir.file("TVOption.ini"));
        // The ini is written when it leaves this scope, so the reads below see the saved file.
        saved.Save(ini);
    }
    const TIniFile ini(dir.file("TVOption.ini"));
    const TServerSettings loaded = TServerSettings::Load(ini);
    EXPECT_EQ(loaded.Host, saved.Host);
    EXPECT_EQ(loaded.Port, 7000);
    // The saved code page was empty, so Save removed the old codepage=GBK key instead of keeping
    // it.
    EXPECT_EQ(loaded.CodePage, QByteArray());
    EXPECT_EQ(loaded.MaxMessageBytes, 4096);
    EXPECT_EQ(ini.ReadString("Service", "WebHost"), QStringLiteral("web"));
    // "host" keeps the spelling already in the file, Port and MaxMessageBytes are appended in that
    // order, and codepage is gone.
    EXPECT_EQ(ini.ReadSection("Server"),
              (QStringList{QStringLiteral("host"), QStringLiteral("Port"),
                           QStringLiteral("MaxMessageBytes")}));
}

// The clear link is chosen only in so many words: whatever else stands in Tls keeps the
// password off the wire in clear.
TEST(TServerSettings, TlsIsOnUnlessPlainlySwitchedOff)
{
    // Empty, absent, off, 0, false and no, in any case, turn Tls off; anything else, even a
    // misspelling such as "onn", turns it on.
    const std::pair<const char*, bool> cases[] = {
        {"", false},        {"Tls=\n", false},      {"Tls=off\n", false}, {"tls=OFF\n", false},
        {"Tls=0\n", false}, {"Tls=false\n", false}, {"Tls=no\n", false},  {"Tls=on\n", true},
        {"TLS=1\n", true},  {"Tls=true\n", true},   {"Tls=yes\n", true},  {"Tls=onn\n", true},
    };
    for (const auto& [Line, Expected] : cases) {
        SCOPED_TRACE(Line);
        TempDir dir;
        dir.write("TVOption.ini", QByteArray("[Server]\n") + Line);
        EXPECT_EQ(TServerSettings::Load(TIniFile(dir.file("TVOption.ini"))).Tls, Expected);
    }
}

TEST(TServerSettings, LinkSecurityKeysSurviveASaveAndVanishWhenCleared)
{
    TempDir dir;
    TServerSettings saved;
    saved.Tls = true;
    saved.CaFile = QStringLiteral("/etc/quillon/ca.pem");
    saved.Pin = QStringLiteral("AB:CD");
    {
        TIniFile ini(dir.file("TVOption.ini"));
        saved.Save(ini);
    }
    TServerSettings loaded = TServerSettings::Load(TIniFile(dir.file("TVOption.ini")));
    EXPECT_TRUE(loaded.Tls);
    EXPECT_EQ(loaded.CaFile, saved.CaFile);
    EXPECT_EQ(loaded.Pin, saved.Pin);

    loaded.Tls = false;
    loaded.CaFile.clear();
    loaded.Pin.clear();
    {
        TIniFile ini(dir.file("TVOption.ini"));
        loaded.Save(ini);
    }
    // With Tls off and CaFile and Pin empty, Save removes those keys, leaving only Host and Port.
    EXPECT_EQ(TIniFile(dir.file("TVOption.ini")).ReadSection("Server"),
              (QStringList{QStringLiteral("Host"), QStringLiteral("Port")}));
}
