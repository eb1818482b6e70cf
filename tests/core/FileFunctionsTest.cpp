/*
 * Tests the file helpers. It covers the size lookup, which gives zero for anything that is not a
 * readable file, the braced upper-case GUID text, and emptying a folder tree while the folder
 * itself stays. It also covers the extension search, both as a direct call and as a background
 * walk whose result comes back on the caller's thread. Each test builds its files inside a
 * TempDir, so the helpers only ever touch that folder. The search returns one newline-joined
 * string, which the tests split and sort before comparing.
 */
#include "core/FileFunctions.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using quillon::test::TempDir;

TEST(GetFileSizeByName, SizeOrZero)
{
    TempDir dir;
    dir.write("a.bin", QByteArray(1234, 'x'));
    EXPECT_EQ(GetFileSizeByName(dir.file("a.bin")), 1234);
    EXPECT_EQ(GetFileSizeByName(dir.file("missing")), 0);
    // A folder has no file size of its own, so it reads as zero just as a missing file does.
    EXPECT_EQ(GetFileSizeByName(dir.path()), 0);
}

TEST(CreateGuidString, UpperCaseBracedAndUnique)
{
    const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = CreateGuidString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    // The pattern only shows the form; a second call that differs is what shows each call makes a
    // new value.
    EXPECT_NE(a, CreateGuidString());
}

TEST(DeleteDirectoryTree, EmptiesFolderIncludingReadOnlyEntries)
{
    TempDir dir;
    dir.write("cut/a.jpg", "1");
    dir.write("cut/sub/deeper/b.jpg", "2");
    dir.write("cut/.hidden", "3");
    // The file loses its write bit and the deeper folder keeps only read and search bits, so
    // emptying the tree has to get past both.
    QFile::setPermissions(dir.file("cut/a.jpg"), QFileDevice::ReadOwner);
    QFile::setPermissions(dir.file("cut/sub/deeper"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    DeleteDirectoryTree(dir.file("cut"));

    EXPECT_TRUE(QFileInfo(dir.file("cut")).isDir());
    // Hidden entries are counted too, so a leftover dot file would fail the check.
    EXPECT_TRUE(QDir(dir.file("cut")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(DeleteDirectoryTree, EmptyOrRootPathDeletesNothing)
{
    TempDir dir;
    dir.write("keep.txt", "1");
    const QString cwd = QDir::currentPath();
    // The current folder is moved into the temp folder, so a blank or separator-only path taken as
    // relative would land on keep.txt, and its survival shows nothing was removed.
    QDir::setCurrent(dir.path());
    DeleteDirectoryTree(QString());
    DeleteDirectoryTree(QStringLiteral("   "));
    DeleteDirectoryTree(QStringLiteral("\\"));
    // The old current folder is restored before asserting, so a failure does not leave later tests
    // running elsewhere.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QFileInfo::exists(dir.file("keep.txt")));
}

TEST(FindFilesByExt, MatchesExtensionIgnoringCaseAcrossSubfolders)
{
    TempDir dir;
    dir.write("a.mp3", "");
    dir.write("sub/B.Mp3", "");
    dir.write("c.mp4", "");
    dir.write("d.mp3x", "");

    // The extension is given with its dot and in upper case. d.mp3x must not match, so the whole
    // extension is compared, not a prefix of it.
    QStringList found = FindFilesByExt(dir.path(), QStringLiteral(".MP3")).split('\n');
    found.sort();
    EXPECT_EQ(found, QStringList({dir.file("a.mp3"), dir.file("sub/B.Mp3")}));

    // ".*" stands for any extension, so all four files written above come back.
    EXPECT_EQ(FindFilesByExt(dir.path(), QStringLiteral(".*")).split('\n').size(), 4);
    // A missing folder yields an empty string, not an error.
    EXPECT_EQ(FindFilesByExt(dir.file("missing"), QStringLiteral(".mp3")), QString());
}

TEST(FindFilesByExt, AsyncWalkReportsOnCallersThread)
{
    TempDir dir;
    dir.write("x/y/song.wav", "");
    QObject context;
    QString result;
    bool called = false;
    FindFilesByExtAsync(dir.path(), QStringLiteral(".WAV"), &context, [&](const QString& r) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        result = r;
        called = true;
    });
    // qWaitFor keeps the event loop running so the queued callback can be delivered; it gives up
    // after 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 5000));
    EXPECT_EQ(result, dir.file("x/y/song.wav"));
}
