/*
 * Checks the transfer name helpers. GetFileMD5 hashes file contents into a lowercase hex string,
 * MakeFileSaveName and its async variant build a remote name from that digest plus the file's last
 * extension, and IsPlainRemoteName decides whether a name stays inside one remote folder. Digests
 * are compared either to fixed strings or to QCryptographicHash over the same bytes.
 */
#include "transfer/TransferNames.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using quillon::test::TempDir;

namespace {

// GetFileMD5 returns this empty-file digest for an empty file, and also for missing, directory and
// unreadable inputs.
const QString EmptyDigest = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");

} // namespace

TEST(GetFileMD5, KnownDigestsAndUnreadableFiles)
{
    TempDir dir;
    dir.write("empty", {});
    dir.write("abc", "abc");
    EXPECT_EQ(GetFileMD5(dir.file("empty")), EmptyDigest);
    EXPECT_EQ(GetFileMD5(dir.file("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(GetFileMD5(dir.file("missing")), EmptyDigest);
    EXPECT_EQ(GetFileMD5(dir.path()), EmptyDigest);

    dir.write("locked", "secret");
    // All permission bits are cleared.
    QFile::setPermissions(dir.file("locked"), QFileDevice::Permissions());
    if (!QFile(dir.file("locked")).open(QIODevice::ReadOnly)) { // root reads anything
        EXPECT_EQ(GetFileMD5(dir.file("locked")), EmptyDigest);
    }
}

// A file read in pieces must hash like the same bytes read at once, whatever the piece
// boundaries cut through.
TEST(GetFileMD5, FileSpanningManyReadsMatchesWholeDigest)
{
    TempDir dir;
    QByteArray bytes;
    // Appending the decimal text of i * 7919 (for example "15838" for i = 2) gives irregular
    // lengths until the data passes 3 MiB + 17 bytes, so read boundaries fall mid-token.
    for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 17; ++i)
        bytes.append(QByteArray::number(qint64(i) * 7919));
    dir.write("big.bin", bytes);
    EXPECT_EQ(
        GetFileMD5(dir.file("big.bin")),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
}

TEST(MakeFileSaveName, DigestFollowedByTheFilesOwnExtension)
{
    TempDir dir;
    const QString abc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
    const struct
    {
        const char* Name;
        const char* Ext;
    } cases[] = {
        {"shot.jpg", ".jpg"}, {"Report.XLS", ".XLS"}, {"backup.tar.gz", ".gz"},
        {"README", ""},       {"folder.d/plain", ""}, {".profile", ".profile"},
    };
    for (const auto& c : cases) {
        // Every file holds "abc", so the digest part is identical in every case and only the
        // extension varies.
        dir.write(QString::fromUtf8(c.Name), "abc");
        EXPECT_EQ(MakeFileSaveName(dir.file(QString::fromUtf8(c.Name))),
                  abc + QString::fromUtf8(c.Ext))
            << c.Name;
    }
}

TEST(MakeFileSaveNameAsync, DeliversToALiveContextOnly)
{
    TempDir dir;
    dir.write("shot.jpg", "abc");
    QString delivered;
    QObject context;
    // The name is computed off the calling thread and delivered to the callback through the
    // context object.
    MakeFileSaveNameAsync(dir.file("shot.jpg"), &context,
                          [&](const QString& Name) { delivered = Name; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }, 30000));
    EXPECT_EQ(delivered, QStringLiteral("900150983cd24fb0d6963f7d28e17f72.jpg"));

    bool called = false;
    auto gone = std::make_unique<QObject>();
    MakeFileSaveNameAsync(dir.file("shot.jpg"), gone.get(), [&](const QString&) { called = true; });
    // The context is destroyed before its result can arrive.
    gone.reset();
    // Waiting for the pool and then processing events would run any pending delivery, so the flag
    // proves none was made.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(IsPlainRemoteName, RefusesAnythingThatLeavesTheFolder)
{
    const struct
    {
        QString Name;
        bool Plain;
    } cases[] = {
        {QStringLiteral("900150983cd24fb0d6963f7d28e17f72.jpg"), true},
        {QStringLiteral("u1001"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("报告.doc"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../up.jpg"), false},
        {QStringLiteral("sub/x.jpg"), false},
        {QStringLiteral("/etc"), false},
        {QStringLiteral("..\\up.jpg"), false},
        {QStringLiteral("a.jpg\r\nDELE b.jpg"), false},
        {QString::fromUtf16(u"a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainRemoteName(c.Name), c.Plain) << c.Name.toStdString();
}
