/*
 * Tests TLogFile. Once installed, it takes every Qt message of the process and appends it to
 * quillon.log as the level letter, the category and the text. A password value is masked on the
 * way in, and debug lines of the areas are left out unless asked for. Written directly, the file
 * rotates by size into numbered files and keeps a set number of them. A message spread over
 * several lines keeps one time stamp, with the further lines indented.
 */
#include "core/TLogFile.h"
#include "core/DebugOutput.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <gtest/gtest.h>

using quillon::test::TempDir;

namespace {

QString ReadText(const QString& Path)
{
    return QString::fromUtf8(quillon::test::ReadFileBytes(Path));
}

} // namespace

TEST(TLogFile, EveryMessageOfTheProcessArrivesMaskedWithItsAreaAndLevel)
{
    TempDir folder;
    {
        // folder.path() ends with a separator, so the log goes to a "log" subfolder of the temp
        // folder.
        TLogFile Log(folder.path() + "log");
        Log.Install();
        LogWarning(lcHistory(), QStringLiteral("a row was not saved: disk full"));
        LogInfo(lcUi(), QStringLiteral("page not shown"));
        // Qt's own warnings and a secret in a protocol line written by any area.
        qWarning("plain qWarning");
        qCWarning(lcTransfer).noquote() << R"({"userid":"u1","userpwd":"s3cret"})";
        // Debug lines of the areas stay out unless asked for.
        qCDebug(lcBackOffice) << "not asked for";
    }
    // After the log object is destroyed, messages must no longer reach its file.
    qWarning("after the log closed");

    const QString Text = ReadText(folder.file("log/quillon.log"));
    EXPECT_TRUE(Text.contains(" W quillon.history: a row was not saved: disk full\n"));
    EXPECT_TRUE(Text.contains(" I quillon.ui: page not shown\n"));
    EXPECT_TRUE(Text.contains(" W default: plain qWarning\n"));
    EXPECT_TRUE(Text.contains(R"("userpwd":"***")"));
    EXPECT_FALSE(Text.contains("s3cret"));
    EXPECT_FALSE(Text.contains("not asked for"));
    EXPECT_FALSE(Text.contains("after the log closed"));
}

TEST(TLogFile, RotatesBySizeAndKeepsOnlyTheNewestFiles)
{
    TempDir folder;
    // 200 bytes at most per file, and three files kept, counting quillon.log.
    TLogFile Log(folder.path(), 200, 3);
    for (int I = 0; I < 40; ++I)
        Log.Write(QtInfoMsg, "quillon", QStringLiteral("line %1 ").arg(I) + QString(40, 'x'));

    const QStringList Files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(Files, QStringList({"quillon.log", "quillon.log.1", "quillon.log.2"}));
    for (const QString& Name : Files)
        EXPECT_LE(QFile(folder.file(Name)).size(), 200) << Name.toStdString();
    // The newest line is in quillon.log, the one before it in the file it rolled into.
    EXPECT_TRUE(ReadText(folder.file("quillon.log")).contains("line 39 "));
    // quillon.log.2 is the oldest file kept; the first lines written have already been dropped.
    EXPECT_FALSE(ReadText(folder.file("quillon.log.2")).contains("line 39 "));
    EXPECT_FALSE(ReadText(folder.file("quillon.log.2")).contains("line 0 "));
}

TEST(TLogFile, MultiLineMessagesKeepOneTimeStampPerEntry)
{
    TempDir folder;
    TLogFile Log(folder.path());
    Log.Write(QtWarningMsg, "quillon.net", QStringLiteral("first\nsecond"));
    const QStringList Lines = ReadText(Log.FilePath()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2);
    EXPECT_TRUE(Lines[0].endsWith(" W quillon.net: first"));
    // A continuation line carries four spaces instead of a time stamp.
    EXPECT_EQ(Lines[1], "    second");
}
