/*
 * Tests TIniFile, an ini reader and writer whose section and key names ignore case. Writes stay in
 * memory until UpdateFile, or until the object is destroyed, as the first test relies on.
 * Untouched lines, unknown keys and blank lines survive a rewrite, and new sections are appended.
 * A failed write stays pending and readable, and a file replaced part way through keeps its old
 * content.
 */
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using quillon::test::ReadFileBytes;
using quillon::test::TempDir;

TEST(TIniFileTest, SectionsAndKeysIgnoreCaseAndSurviveAReopen)
{
    TempDir Dir;
    const QString Path = Dir.file(QStringLiteral("user.db"));
    {
        // No UpdateFile is called in this scope; the values are found after the reopen below, so
        // destroying the object writes them.
        TIniFile Ini(Path);
        Ini.WriteString(QStringLiteral("ImFont"), QStringLiteral("Name"), QStringLiteral("宋体"));
        Ini.WriteInteger(QStringLiteral("ImFont"), QStringLiteral("Size"), 12);
        Ini.WriteBool(QStringLiteral("Public"), QStringLiteral("IsOpenMessage"), false);
    }
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("IMFont"), QStringLiteral("NAME")),
              QStringLiteral("宋体"));
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("imfont"), QStringLiteral("size"), 0), 12);
    // The stored false wins over the default of true, so a stored value is told apart from a
    // missing one.
    EXPECT_FALSE(Ini.ReadBool(QStringLiteral("Public"), QStringLiteral("IsOpenMessage"), true));

    // Writing under another spelling updates the one section instead of adding a second.
    Ini.WriteInteger(QStringLiteral("IMFONT"), QStringLiteral("size"), 14);
    ASSERT_TRUE(Ini.UpdateFile());
    TIniFile Again(Path);
    // The key keeps its first spelling "Size" even though it was rewritten as "size".
    EXPECT_EQ(Again.ReadSection(QStringLiteral("ImFont")),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Size")}));
    EXPECT_EQ(Again.ReadInteger(QStringLiteral("ImFont"), QStringLiteral("Size"), 0), 14);
}

TEST(TIniFileTest, MissingOrMalformedValuesFallBackToDefaults)
{
    TempDir Dir;
    // The text mixes a comment, a non-number, an empty value, a padded value, a line without '='
    // and a line without a key.
    Dir.write(QStringLiteral("Local.ini"),
              "; comment\n[Login]\nStart=abc\ntimes=\nUser= bob \nbroken line\n=nokey\n");
    TIniFile Ini(Dir.file(QStringLiteral("Local.ini")));
    // "abc" is not a number, so the default 1 comes back.
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Login"), QStringLiteral("Start"), 1), 1);
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Login"), QStringLiteral("times"), 0), 0);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("bob"));
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Login"), QStringLiteral("Pwd"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(Ini.ReadBool(QStringLiteral("Nothing"), QStringLiteral("Here"), true));

    // A file in a folder that does not exist reads as empty, without an error.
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
    // The line break must not turn the rest of the value into a key named Pwd when the file is
    // read again.
    EXPECT_FALSE(Ini.ValueExists(QStringLiteral("Login"), QStringLiteral("Pwd")));
}

TEST(TIniFileTest, DeleteKeyRemovesOnlyThatKey)
{
    TempDir Dir;
    const QString Path = Dir.file(QStringLiteral("Local.ini"));
    TIniFile Ini(Path);
    Ini.WriteString(QStringLiteral("Login"), QStringLiteral("User"), QStringLiteral("a"));
    Ini.WriteString(QStringLiteral("Login"), QStringLiteral("Pwd"), QStringLiteral("0A0B"));
    // Names in another case still find the key; User must survive the delete.
    Ini.DeleteKey(QStringLiteral("login"), QStringLiteral("PWD"));
    ASSERT_TRUE(Ini.UpdateFile());
    TIniFile Again(Path);
    EXPECT_FALSE(Again.ValueExists(QStringLiteral("Login"), QStringLiteral("Pwd")));
    EXPECT_EQ(Again.ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("a"));
}

TEST(TIniFileTest, ABatchOfWritesReplacesTheFileOnceAndKeepsEverythingElse)
{
    TempDir Dir;
    const QString Path = Dir.file(QStringLiteral("user.db"));
    const QByteArray Before = "[Public]\nIsOpenMessage=1\nUnknownKey=kept\n\n[42]\nMesFontSize=9\n";
    Dir.write(QStringLiteral("user.db"), Before);
    TIniFile Ini(Path);
    Ini.WriteBool(QStringLiteral("public"), QStringLiteral("isopenmessage"), false);
    Ini.WriteInteger(QStringLiteral("ImFont"), QStringLiteral("Size"), 14);
    Ini.WriteString(QStringLiteral("ImFont"), QStringLiteral("Name"), QStringLiteral("宋体"));
    // Deleting a key that is not there changes nothing and must not make the section appear twice.
    Ini.DeleteKey(QStringLiteral("42"), QStringLiteral("Nothing"));
    // Nothing reaches the file until the batch is put there, so no reader sees half of it.
    EXPECT_EQ(ReadFileBytes(Path), Before);
    ASSERT_TRUE(Ini.UpdateFile());
    const QByteArray After = ReadFileBytes(Path);
    // IsOpenMessage is rewritten in place, keeping its first spelling, while UnknownKey, the blank
    // line and section 42 are kept. ImFont is appended after a blank line, with its keys in the
    // order they were written.
    EXPECT_EQ(After, QStringLiteral("[Public]\nIsOpenMessage=0\nUnknownKey=kept\n\n[42]\n"
                                    "MesFontSize=9\n\n[ImFont]\nSize=14\nName=宋体\n\n")
                         .toUtf8());
    // A clean object leaves the file alone, even when someone else has changed it since.
    Dir.write(QStringLiteral("user.db"), "[Other]\nx=1\n");
    // Nothing is pending, so UpdateFile reports success without touching the changed file.
    EXPECT_TRUE(Ini.UpdateFile());
    EXPECT_EQ(ReadFileBytes(Path), QByteArray("[Other]\nx=1\n"));
}

TEST(TIniFileTest, AFailedWriteIsReportedAndStaysPending)
{
    TempDir Dir;
    Dir.write(QStringLiteral("blocker"), "a file where the folder should be");
    TIniFile Ini(Dir.file(QStringLiteral("blocker/Local.ini")));
    Ini.WriteInteger(QStringLiteral("Login"), QStringLiteral("Start"), 2);
    QString Error;
    EXPECT_FALSE(Ini.UpdateFile(&Error));
    // The error text names the file that could not be written.
    EXPECT_TRUE(Error.contains(QStringLiteral("Local.ini")));
    // The unsaved value can still be read from memory after the failure.
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Login"), QStringLiteral("Start"), 0), 2);
}

// Found by the settings reader's fuzz target: a line of blanks after the UTF-8 mark read as a
// key without a name, and a doubled mark stayed in a key's name; a rewrite changed both.
TEST(TIniFileTest, ABlankKeyAfterTheUtf8MarkIsNoKeyAndARewriteReadsTheSame)
{
    // An empty path; the text is given through ParseText, so no file is involved.
    TIniFile Ini(QString{});
    // The byte order mark and blank before [Server] are skipped, and the line holding only a mark
    // and blanks before '=' is dropped as a key without a name. The doubled mark before Port is
    // stripped, leaving Host and Port.
    Ini.ParseText(QStringLiteral("\uFEFF [Server]\n\uFEFF =y\nHost = h \n\uFEFF\uFEFFPort=1\n"));
    EXPECT_EQ(Ini.ReadSection(QStringLiteral("Server")),
              (QStringList{QStringLiteral("Host"), QStringLiteral("Port")}));
    TIniFile Again(QString{});
    // Parsing the written text again must give back the same text.
    Again.ParseText(Ini.ToText());
    EXPECT_EQ(Again.ToText(), Ini.ToText());
    EXPECT_EQ(Again.ReadString(QStringLiteral("Server"), QStringLiteral("Host")), "h");
}

namespace {

// In a child process: the file size limit holds for the whole process. The new text does not
// fit under it, so the write breaks off half way; the good file must stay as it was.
int SaveOverTheFileSizeLimit()
{
    // SIGXFSZ is ignored so that going past the limit fails the write with an error instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    TempDir Dir;
    const QByteArray Good = "[Login]\nUser=zs\n";
    Dir.write(QStringLiteral("Local.ini"), Good);
    TIniFile Ini(Dir.file(QStringLiteral("Local.ini")));
    // A 64 KiB value cannot fit under the 16 KiB limit set below.
    Ini.WriteString(QStringLiteral("Login"), QStringLiteral("Big"), QString(64 * 1024, 'x'));
    rlimit Limit{};
    getrlimit(RLIMIT_FSIZE, &Limit);
    Limit.rlim_cur = 16 * 1024;
    // Each step that fails returns its own code from 10 to 13, so the exit code shows which check
    // broke; 0 means all held.
    if (setrlimit(RLIMIT_FSIZE, &Limit) != 0)
        return 10;
    QString Error;
    if (Ini.UpdateFile(&Error) || Error.isEmpty())
        return 11;
    QFile File(Dir.file(QStringLiteral("Local.ini")));
    if (!File.open(QIODevice::ReadOnly) || File.readAll() != Good)
        return 12;
    // Nothing half-written is left beside it either.
    if (QDir(Dir.path()).entryList(QDir::Files) != QStringList{QStringLiteral("Local.ini")})
        return 13;
    return 0;
}

TEST(TIniFileTest, AWriteCutShortLeavesTheGoodFileInPlace)
{
    // The threadsafe style runs the test binary again in the child, so the lowered file size limit
    // and the ignored signal stay in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit skips destructors and exit handlers, so the child ends with exactly the code the
    // function returned.
    EXPECT_EXIT(std::_Exit(SaveOverTheFileSizeLimit()), ::testing::ExitedWithCode(0), "");
}

} // namespace
