/*
 * Drives TFtpUpload workers against a local FTP server rooted at a temporary site folder. The
 * tests check where files land, which completion signal fires, and how retries, passive-to-active
 * fallback, bad names, trace output and early shutdown behave. RunUpload starts a heap-allocated
 * worker, records its signals into an UploadOutcome through a receiver object, and waits until the
 * worker deletes itself, which a QPointer detects. The fixture writes a 40000-byte local picture
 * and names it with MakeFileSaveName. Job fills a TFtpUploadJob with the server's address and
 * credentials and no settle delay. Some tests fetch the stored file back over HTTP with
 * TDownFileQueue.
 */
#include "transfer/TFtpUpload.h"
#include "core/DebugOutput.h"
#include "support/LocalFtpServer.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "transfer/TDownFileQueue.h"
#include "transfer/TransferNames.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using quillon::test::LocalFtpServer;
using quillon::test::LocalHttpServer;
using quillon::test::ReadFileBytes;
using quillon::test::TempDir;

namespace {

// What one upload reported, collected on the test's thread.
struct UploadOutcome
{
    // Counts UploadBegin signals; each run is expected to give exactly one, however many attempts
    // it makes.
    int Begins = 0;
    QList<int> Progress;
    // Each completion list holds the arguments of one kind of stored signal: file name with room
    // id, file name with partner id, or file id.
    QList<QPair<QString, int>> RoomStored;
    QList<QPair<QString, QString>> ImStored;
    QList<int> ShareStored;
    int Failed = 0;

    // Adds up every kind of completion, so a test can require exactly one regardless of upload
    // type.
    int Completions() const
    {
        return static_cast<int>(RoomStored.size() + ImStored.size() + ShareStored.size());
    }
};

void Record(TFtpUpload* Worker, QObject* Receiver, UploadOutcome& Out)
{
    // Receiver is the context object for every connection, so the lambdas stop firing once it is
    // destroyed; Out is captured by reference and must outlive Receiver.
    QObject::connect(Worker, &TFtpUpload::UploadBegin, Receiver, [&Out] { ++Out.Begins; });
    QObject::connect(Worker, &TFtpUpload::UploadProgress, Receiver,
                     [&Out](int p) { Out.Progress << p; });
    QObject::connect(Worker, &TFtpUpload::RoomImageStored, Receiver,
                     [&Out](const QString& f, int r) { Out.RoomStored << qMakePair(f, r); });
    QObject::connect(
        Worker, &TFtpUpload::ImImageStored, Receiver,
        [&Out](const QString& f, const QString& u) { Out.ImStored << qMakePair(f, u); });
    QObject::connect(Worker, &TFtpUpload::ShareFileStored, Receiver,
                     [&Out](int id) { Out.ShareStored << id; });
    QObject::connect(Worker, &TFtpUpload::UploadFailed, Receiver, [&Out] { ++Out.Failed; });
}

// Runs one worker to its end: it must free itself, and everything it reported before that has
// been delivered by then.
UploadOutcome RunUpload(const TFtpUploadJob& Job)
{
    UploadOutcome out;
    QObject receiver;
    // The worker is never deleted here; it frees itself when it ends, and the QPointer turning
    // null is the end signal.
    auto* worker = new TFtpUpload(Job);
    const QPointer<TFtpUpload> alive(worker);
    Record(worker, &receiver, out);
    worker->Start();
    // The long timeout leaves room for several attempts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 120000)) << "worker never ended";
    return out;
}

// Returns only files, as paths relative to Folder (for example "www/images/name.png"); folders,
// including empty ones, are not listed themselves.
QStringList FilesBelow(const QString& Folder)
{
    QStringList names;
    QDir dir(Folder);
    for (const QString& entry :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString full = dir.filePath(entry);
        if (QFileInfo(full).isDir()) {
            for (const QString& inner : FilesBelow(full))
                names << entry + QLatin1Char('/') + inner;
        } else {
            names << entry;
        }
    }
    return names;
}

// A file server laid out like the service's: the FTP account's home holds the site, "www/"
// is the root directory text sent at login, pictures live in "www/images/", and the web
// server publishes the same home folder.
class FtpUpload : public ::testing::Test
{
protected:
    FtpUpload()
    {
        // Creates the images folder beneath the root directory so picture uploads have somewhere
        // to go.
        QDir(Site.path()).mkpath(QStringLiteral("www/images"));
        QByteArray bytes;
        // For example, i = 10 gives 310 % 251 = 59.
        for (int i = 0; i < 40000; ++i)
            bytes.append(static_cast<char>(i * 31 % 251));
        Local.write("shot.png", bytes);
        Picture = bytes;
        // The expected remote name is derived from the local file the same way a caller would
        // derive it.
        PictureName = MakeFileSaveName(Local.file("shot.png"));
    }

    TFtpUploadJob Job(TUploadType Kind) const
    {
        TFtpUploadJob job;
        job.Host = Ftp.host();
        job.Port = Ftp.port();
        job.UserName = Ftp.userName();
        job.UserPwd = Ftp.password();
        job.RootDir = QStringLiteral("/www/");
        job.FileName = Local.file("shot.png");
        job.SaveName = PictureName;
        job.UploadType = Kind;
        // No settle delay, so ordinary tests do not wait; the delay tests set their own value.
        job.PictureSettleMs = 0;
        return job;
    }

    TempDir Site;
    TempDir Local;
    LocalFtpServer Ftp{Site.path()};
    QByteArray Picture;
    QString PictureName;
};

} // namespace

TEST_F(FtpUpload, RoomPictureGoesUpByFtpAndComesBackOverHttp)
{
    LocalHttpServer web(Site.path());
    TFtpUploadJob job = Job(TUploadType::UT_RoomImg);
    job.RoomID = 7;

    const UploadOutcome out = RunUpload(job);

    EXPECT_EQ(out.Begins, 1);
    EXPECT_EQ(out.Failed, 0);
    ASSERT_EQ(out.RoomStored, (QList<QPair<QString, int>>{{PictureName, 7}}));
    EXPECT_TRUE(out.ImStored.isEmpty());
    ASSERT_FALSE(out.Progress.isEmpty());
    EXPECT_EQ(out.Progress.last(), 100);
    // Unlike the download test, this includes the last report: the whole sequence must be
    // non-decreasing and end at 100.
    EXPECT_TRUE(std::is_sorted(out.Progress.begin(), out.Progress.end()));

    TDownFileQueue down;
    QSignalSpy done(&down, &TDownFileQueue::DownloadDone);
    auto task = std::make_unique<TDownTaskItem>();
    // The web server publishes the same folder the FTP account writes to, so the picture is
    // reachable under www/images/.
    task->URL = web.baseUrl() + QStringLiteral("www/images/") + PictureName;
    task->SaveName = Local.file("fetched.png");
    down.AddTask(std::move(task));
    // done.wait returns once DownloadDone arrives; its second argument is the success flag.
    ASSERT_TRUE(done.wait(60000));
    EXPECT_TRUE(done.first().at(1).toBool());
    EXPECT_EQ(ReadFileBytes(Local.file("fetched.png")), Picture);
}

TEST_F(FtpUpload, TalkPictureNamesThePartner)
{
    TFtpUploadJob job = Job(TUploadType::UT_ImImg);
    // For a talk picture, the partner's user id comes back alongside the stored name.
    job.UserID = QStringLiteral("u2002");

    const UploadOutcome out = RunUpload(job);

    EXPECT_EQ(out.ImStored,
              (QList<QPair<QString, QString>>{{PictureName, QStringLiteral("u2002")}}));
    EXPECT_TRUE(out.RoomStored.isEmpty());
    EXPECT_EQ(ReadFileBytes(Site.file("www/images/") + PictureName), Picture);
}

TEST_F(FtpUpload, RootDirectoryMayBeAbsoluteOrRelativeToTheHome)
{
    // A top-level images folder is needed for the "/" and "" root directories.
    QDir(Site.path()).mkpath(QStringLiteral("images"));
    const struct
    {
        const char* RootDir;
        const char* Folder;
    } cases[] = {
        {"/www/", "www/images/"}, {"www/", "www/images/"}, {"/", "images/"}, {"", "images/"}};
    for (const auto& c : cases) {
        // Removing any earlier copy makes the byte comparison prove that this case wrote the file.
        QFile::remove(Site.file(QString::fromUtf8(c.Folder) + PictureName));
        TFtpUploadJob job = Job(TUploadType::UT_RoomImg);
        job.RootDir = QString::fromUtf8(c.RootDir);

        const UploadOutcome out = RunUpload(job);

        EXPECT_EQ(out.Completions(), 1) << c.RootDir;
        EXPECT_EQ(ReadFileBytes(Site.file(QString::fromUtf8(c.Folder)) + PictureName), Picture)
            << c.RootDir;
    }
}

TEST_F(FtpUpload, PassiveRefusedThenActiveStoresOnceUnderImages)
{
    // The server refuses passive data connections, so the upload has to succeed in active mode.
    Ftp.setPassiveFails(true);
    const UploadOutcome out = RunUpload(Job(TUploadType::UT_RoomImg));

    EXPECT_EQ(out.Failed, 0);
    EXPECT_EQ(out.Completions(), 1);
    // Exactly one file exists, inside the images folder, with nothing left by the refused attempt.
    EXPECT_EQ(FilesBelow(Site.path()), QStringList{QStringLiteral("www/images/") + PictureName});
    EXPECT_EQ(Ftp.countCommands(QStringLiteral("STOR")), 1);
    // Two logins: one for the session whose passive transfer was refused and one for the active
    // retry.
    EXPECT_EQ(Ftp.countCommands(QStringLiteral("USER")), 2);
    // Active mode is requested with either the extended or the classic port command.
    EXPECT_GE(Ftp.countCommands(QStringLiteral("EPRT")) + Ftp.countCommands(QStringLiteral("PORT")),
              1);
}

TEST_F(FtpUpload, AtMostThreeAttemptsAndOneFailureReport)
{
    const struct
    {
        // RefusedLogins is how many logins the server turns down first, and -1 refuses them all;
        // the Logins column shows that attempts stop at three.
        int RefusedLogins;
        int Logins;
        int Completions;
        int Failures;
    } cases[] = {
        {0, 1, 1, 0},
        {1, 2, 1, 0},
        {2, 3, 1, 0}, // the third attempt succeeds: no failure on top of the completion
        {-1, 3, 0, 1},
    };
    for (const auto& c : cases) {
        // A fresh server per case makes its command counts start at zero.
        LocalFtpServer ftp(Site.path());
        ftp.setRefusedLogins(c.RefusedLogins);
        TFtpUploadJob job = Job(TUploadType::UT_RoomImg);
        job.Port = ftp.port();

        const UploadOutcome out = RunUpload(job);

        EXPECT_EQ(ftp.countCommands(QStringLiteral("USER")), c.Logins) << c.RefusedLogins;
        EXPECT_EQ(out.Completions(), c.Completions) << c.RefusedLogins;
        EXPECT_EQ(out.Failed, c.Failures) << c.RefusedLogins;
        EXPECT_EQ(out.Begins, 1) << c.RefusedLogins;
    }
}

TEST_F(FtpUpload, UnreadableLocalFileIsRetriedThenReportedOnce)
{
    TFtpUploadJob job = Job(TUploadType::UT_RoomImg);
    // A missing local file still goes through the retries but ends with a single failure report.
    job.FileName = Local.file("gone.png");

    const UploadOutcome out = RunUpload(job);

    EXPECT_EQ(out.Failed, 1);
    EXPECT_EQ(out.Completions(), 0);
    // Nothing reaches the server's www folder.
    EXPECT_TRUE(FilesBelow(Site.file("www")).isEmpty());
}

TEST_F(FtpUpload, SharedFileCreatesTheShareFoldersItNeeds)
{
    const struct
    {
        const char* Existing;
    } cases[] = {{nullptr}, {"www/ShareFiles"}, {"www/ShareFiles/u1001"}};
    Local.write("notes.txt", "minutes of the meeting");
    const QString saveName = MakeFileSaveName(Local.file("notes.txt"));
    for (const auto& c : cases) {
        // The share tree is wiped so each case starts exactly from its listed folders.
        QDir(Site.file("www/ShareFiles")).removeRecursively();
        if (c.Existing)
            QDir(Site.path()).mkpath(QString::fromUtf8(c.Existing));
        TFtpUploadJob job = Job(TUploadType::UT_ShareFile);
        job.FileName = Local.file("notes.txt");
        job.SaveName = saveName;
        job.UserID = QStringLiteral("u1001");
        job.FileID = 42;

        const UploadOutcome out = RunUpload(job);

        const char* label = c.Existing ? c.Existing : "nothing";
        EXPECT_EQ(out.ShareStored, QList<int>{42}) << label;
        EXPECT_EQ(out.Failed, 0) << label;
        // The file is stored under ShareFiles/<user id>/<save name>, and ShareFileStored carries
        // the job's FileID.
        EXPECT_EQ(FilesBelow(Site.file("www/ShareFiles")),
                  QStringList{QStringLiteral("u1001/") + saveName})
            << label;
        EXPECT_EQ(ReadFileBytes(Site.file("www/ShareFiles/u1001/") + saveName),
                  "minutes of the meeting");
    }
}

TEST_F(FtpUpload, NamesThatWouldLeaveTheFolderNeverReachTheServer)
{
    const struct
    {
        TUploadType Kind;
        const char* SaveName;
        const char* UserID;
    } cases[] = {
        {TUploadType::UT_RoomImg, "../escaped.png", ""},
        {TUploadType::UT_ImImg, "sub/escaped.png", "u2"},
        {TUploadType::UT_ShareFile, "a.txt", ".."},
        {TUploadType::UT_ShareFile, "a.txt", "../../www/images"},
        {TUploadType::UT_ShareFile, "", "u1"},
    };
    for (const auto& c : cases) {
        TFtpUploadJob job = Job(c.Kind);
        job.SaveName = QString::fromUtf8(c.SaveName);
        job.UserID = QString::fromUtf8(c.UserID);

        const UploadOutcome out = RunUpload(job);

        EXPECT_EQ(out.Failed, 1) << c.SaveName << " " << c.UserID;
        EXPECT_EQ(out.Completions(), 0);
    }
    // No command ever reached the server, so every case was refused before connecting.
    EXPECT_TRUE(Ftp.commands().isEmpty());
    EXPECT_EQ(FilesBelow(Site.path()), QStringList());
}

namespace {

// The handler can run on the worker's thread while the test reads Captured, so both sides take
// this lock.
QMutex CapturedLock;
QString Captured;

void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& Text)
{
    QMutexLocker lock(&CapturedLock);
    Captured += Text + QLatin1Char('\n');
}

} // namespace

TEST_F(FtpUpload, FailuresAreTracedWithoutTheFtpPassword)
{
    Ftp.setRefusedLogins(-1);
    // The earlier handler is restored right after the run, so later tests log as usual.
    const QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
    const UploadOutcome out = RunUpload(Job(TUploadType::UT_RoomImg));
    qInstallMessageHandler(previous);

    EXPECT_EQ(out.Failed, 1);
    QMutexLocker lock(&CapturedLock);
    // One "upload failed:" trace for each of the three refused attempts.
    EXPECT_EQ(Captured.count(QStringLiteral("upload failed:")), 3) << Captured.toStdString();
    EXPECT_FALSE(Captured.contains(Ftp.password())) << Captured.toStdString();
}

TEST_F(FtpUpload, ReceiverGoneBeforeTheEndIsSafe)
{
    TFtpUploadJob job = Job(TUploadType::UT_RoomImg);
    // A 200 ms settle delay lets the receiver be destroyed before the worker announces completion.
    job.PictureSettleMs = 200;
    auto* worker = new TFtpUpload(job);
    const QPointer<TFtpUpload> alive(worker);
    UploadOutcome out;
    {
        QObject receiver;
        Record(worker, &receiver, out);
        worker->Start();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 120000));
    // Nothing was recorded after the receiver went away, yet the file was still stored and the
    // worker still freed itself.
    EXPECT_EQ(out.Completions(), 0);
    EXPECT_EQ(ReadFileBytes(Site.file("www/images/") + PictureName), Picture);
}

TEST_F(FtpUpload, InterruptionEndsTheWaitWithoutAnnouncing)
{
    TFtpUploadJob job = Job(TUploadType::UT_RoomImg);
    // An hour-long delay keeps the worker waiting after the transfer, before it announces
    // anything.
    job.PictureSettleMs = 3600 * 1000;
    auto* worker = new TFtpUpload(job);
    const QPointer<TFtpUpload> alive(worker);
    QObject receiver;
    UploadOutcome out;
    Record(worker, &receiver, out);
    worker->Start();
    // QUIT shows that the FTP session is over and the worker is in its settle wait.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Ftp.countCommands(QStringLiteral("QUIT")) > 0; }, 60000));

    // Interrupt ends the wait early; the worker frees itself with neither a completion nor a
    // failure, and the stored file stays.
    worker->Interrupt();

    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 60000));
    EXPECT_EQ(out.Completions(), 0);
    EXPECT_EQ(out.Failed, 0);
    EXPECT_EQ(ReadFileBytes(Site.file("www/images/") + PictureName), Picture);
}
