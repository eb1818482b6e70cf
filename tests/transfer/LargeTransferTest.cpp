/*
 * Sends a 200 MiB file up to a local FTP server with TFtpUpload, then fetches it back over HTTP
 * from the same folder with TDownFileQueue. Peak memory is reset before each transfer, and its
 * growth is compared with a bound far below the file size. The test also checks the upload's
 * stored path and signal, the file size on the server, the download's success flag and the save
 * name of the returned file.
 */
#include "support/LocalFtpServer.h"
#include "support/LocalHttpServer.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"
#include "transfer/TDownFileQueue.h"
#include "transfer/TFtpUpload.h"
#include "transfer/TransferNames.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using quillon::test::LocalFtpServer;
using quillon::test::LocalHttpServer;
using quillon::test::PeakMemoryGrowth;
using quillon::test::ResetPeakMemory;
using quillon::test::TempDir;

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 LargeSize = 200 * MiB;
// Far below the file's size: a transfer holding the file in memory, even for a moment, fails.
constexpr qint64 AllowedGrowth = 48 * MiB;

// Mostly a hole, so it is made in no time, with marks spread through it so pieces delivered
// out of order or twice change the digest.
void MakeLargeFile(const QString& Path)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(LargeSize));
    // The step is 7 MiB plus an odd 4093 bytes, so 29 marks fall at shifting offsets, each being
    // its own offset in decimal repeated 64 times.
    for (qint64 at = 0; at < LargeSize; at += 7 * MiB + 4093) {
        f.seek(at);
        f.write(QByteArray::number(at).repeated(64));
    }
}

} // namespace

TEST(LargeTransfer, TwoHundredMegabytesGoUpAndComeBackWithFlatMemory)
{
    TempDir site;
    TempDir local;
    LocalFtpServer ftp(site.path());
    LocalHttpServer web(site.path());
    MakeLargeFile(local.file("archive.zip"));
    const QString saveName = MakeFileSaveName(local.file("archive.zip"));

    TFtpUploadJob job;
    job.Host = ftp.host();
    job.Port = ftp.port();
    job.UserName = ftp.userName();
    job.UserPwd = ftp.password();
    job.RootDir = QStringLiteral("/");
    job.FileName = local.file("archive.zip");
    job.SaveName = saveName;
    job.UserID = QStringLiteral("u1001");
    job.FileID = 9;
    job.UploadType = TUploadType::UT_ShareFile;
    // The test never deletes worker; the wait below ends when the upload destroys itself, which
    // the QPointer reports as null.
    auto* worker = new TFtpUpload(job);
    const QPointer<TFtpUpload> alive(worker);
    QSignalSpy stored(worker, &TFtpUpload::ShareFileStored);

    const qint64 beforeUp = ResetPeakMemory();
    // A negative result means the peak cannot be reset here, so the growth figures would mean
    // nothing.
    if (beforeUp < 0)
        GTEST_SKIP() << "peak memory cannot be reset on this system";
    worker->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 240000));
    // The value is unused only when the sanitizer build drops the check below.
    [[maybe_unused]] const qint64 upGrowth = PeakMemoryGrowth(beforeUp);

    ASSERT_EQ(stored.size(), 1);
    // The upload stores share files under ShareFiles, then the user id, then the save name.
    const QString remote = site.file("ShareFiles/u1001/") + saveName;
    EXPECT_EQ(QFileInfo(remote).size(), LargeSize);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(upGrowth, AllowedGrowth) << "upload grew the peak by " << upGrowth / MiB << " MiB";
#endif

    TDownFileQueue down;
    QSignalSpy done(&down, &TDownFileQueue::DownloadDone);
    auto task = std::make_unique<TDownTaskItem>();
    task->URL = web.baseUrl() + QStringLiteral("ShareFiles/u1001/") + saveName;
    task->SaveName = local.file("back.zip");
    const qint64 beforeDown = ResetPeakMemory();
    down.AddTask(std::move(task));
    ASSERT_TRUE(done.wait(240000));
    [[maybe_unused]] const qint64 downGrowth = PeakMemoryGrowth(beforeDown);

    // The second argument of DownloadDone is the success flag.
    EXPECT_TRUE(done.first().at(1).toBool());
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(downGrowth, AllowedGrowth)
        << "download grew the peak by " << downGrowth / MiB << " MiB";
#endif
    // back.zip and archive.zip have different names, so this match of save names is the check on
    // the returned file's contents.
    EXPECT_EQ(MakeFileSaveName(local.file("back.zip")), saveName);
}
