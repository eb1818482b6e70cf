#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using quillon::test::TempDir;

TEST(TIniFileTest, SectionsAndKeysIgnoreCaseAndSurviveAReopen)
{
    TempDir Dir;
    const QString Path = Dir.file(QStringLiteral("user.db"));
    {
        TIniFile Ini(Path);
        Ini.WriteString(QStringLiteral("ImFont"), QStringLiteral("Name"), QStringLiteral("宋体"));
        Ini.WriteInteger(QStringLiteral("ImFont"), QStringLiteral("Size"), 12);
        Ini.WriteBool(QStringLiteral("Public"), QStringLiteral("IsOpenMessage"), false);
    }
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("IMFont"), QStringLiteral("NAME")),
              QStringLiteral("宋体"));
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("imfont"), QStringLiteral("size"), 0), 12);
    EXPECT_FALSE(Ini.ReadBool(QStringLiteral("Public"), QStringLiteral("IsOpenMessage"), true));

    // Writing under another spelling updates the one section instead of adding a second.
    Ini.WriteInteger(QStringLiteral("IMFONT"), QStringLiteral("size"), 14);
    TIniFile Again(Path);
    EXPECT_EQ(Again.ReadSection(QStringLiteral("ImFont")),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Size")}));
    EXPECT_EQ(Again.ReadInteger(QStringLiteral("ImFont"), QStringLiteral("Size"), 0), 14);
}

TEST(TIniFileTest, MissingOrMalformedValuesFallBackToDefaults)
{
    TempDir Dir;
    Dir.write(QStringLiteral("Local.ini"),
              "; comment\n[Login]\nStart=abc\ntimes=\nUser= bob \nbroken line\n=nokey\n");
    TIniFile Ini(Dir.file(QStringLiteral("Local.ini")));
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Login"), QStringLiteral("Start"), 1), 1);
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Login"), QStringLiteral("times"), 0), 0);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("bob"));
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Login"), QStringLiteral("Pwd"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(Ini.ReadBool(QStringLiteral("Nothing"), QStringLiteral("Here"), true));

    TIniFile Missing(Dir.file(QStringLiteral("absent/none.ini")));
    EXPECT_EQ(Missing.ReadString(QStringLiteral("Server"), QStringLiteral("host")), QString());
}

TEST(TIniFileTest, ValueWithLineBreakCannotInjectAKey)
{
    TempDir Dir;
    const QString Path = Dir.file(QStringLiteral("Local.ini"));
    TIniFile(Path).WriteString(QStringLiteral("Login"), QStringLiteral("User"),
                               QStringLiteral("eve\nPwd=stolen"));
    TIniFile Ini(Path);
    EXPECT_FALSE(Ini.ValueExists(QStringLiteral("Login"), QStringLiteral("Pwd")));
}

TEST(TIniFileTest, DeleteKeyRemovesOnlyThatKey)
{
    TempDir Dir;
    const QString Path = Dir.file(QStringLiteral("Local.ini"));
    TIniFile Ini(Path);
    Ini.WriteString(QStringLiteral("Login"), QStringLiteral("User"), QStringLiteral("a"));
    Ini.WriteString(QStringLiteral("Login"), QStringLiteral("Pwd"), QStringLiteral("0A0B"));
    Ini.DeleteKey(QStringLiteral("login"), QStringLiteral("PWD"));
    TIniFile Again(Path);
    EXPECT_FALSE(Again.ValueExists(QStringLiteral("Login"), QStringLiteral("Pwd")));
    EXPECT_EQ(Again.ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("a"));
}
