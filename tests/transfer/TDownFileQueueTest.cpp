/*
 * Exercises TDownFileQueue against a local HTTP server that serves a temporary site folder, saving
 * into a temporary target folder. Each test queues TDownTaskItem entries through the Download
 * fixture and waits on the DownloadDone spy. The fixture drains that spy in arrival order as (file
 * name, success) pairs, so results compare as ordered lists, while a second spy collects every
 * DownloadProgress percentage. Target folder listings, hidden entries included, check that failed
 * or abandoned transfers leave nothing behind. The server's cut and stall settings simulate
 * dropped and hanging connections.
 */
#include "transfer/TDownFileQueue.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using quillon::test::LocalHttpServer;
using quillon::test::ReadFileBytes;
using quillon::test::TempDir;

namespace {

// Builds a deterministic, non-repeating-looking byte sequence so a lost or misplaced chunk changes
// the content; for example index 2 gives 262 % 253 = 9.
QByteArray Pattern(int Size)
{
    QByteArray bytes(Size, Qt::Uninitialized);
    for (int i = 0; i < Size; ++i)
        bytes[i] = static_cast<char>(i * 131 % 253);
    return bytes;
}

class Download : public ::testing::Test
{
protected:
    // The URL is the server's base address plus the site-relative path, and the save name is an
    // absolute path in the target folder; the queue takes ownership of the task.
    void Queue(const QString& Remote, const QString& Local)
    {
        auto task = std::make_unique<TDownTaskItem>();
        task->URL = Web.baseUrl() + Remote;
        task->SaveName = Target.file(Local);
        Down.AddTask(std::move(task));
    }

    // Waits for Count more completions; returns them as (local name, ok).
    QList<QPair<QString, bool>> WaitDone(int Count)
    {
        // qWaitFor keeps the event loop running, which is what lets network replies and the spy's
        // recording happen; on timeout it only records a failure, and whatever did arrive is still
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Done.size() >= Count; }, 60000));
        QList<QPair<QString, bool>> out;
        // Only the file name is kept, so expectations do not depend on the temporary folder's
        // location.
        for (const QList<QVariant>& args : Done)
            out << qMakePair(QFileInfo(args.at(0).toString()).fileName(), args.at(1).toBool());
        // Clearing the spy makes the next call count only new completions.
        Done.clear();
        return out;
    }

    QStringList TargetEntries() const
    {
        // Hidden entries are listed too, so a leftover partial file whose name starts with a dot
        // would also be caught; sorting by name keeps comparisons stable.
        return QDir(Target.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    TempDir Site;
    TempDir Target;
    // Members are constructed in declaration order, so Site exists before the server is given its
    // path.
    LocalHttpServer Web{Site.path()};
    TDownFileQueue Down;
    // The spies are declared after Down, so they are constructed after the queue and destroyed
    // before it.
    QSignalSpy Done{&Down, &TDownFileQueue::DownloadDone};
    QSignalSpy Progress{&Down, &TDownFileQueue::DownloadProgress};
};

} // namespace

TEST_F(Download, QueuedFilesArriveInOrderWithProgress)
{
    // Three MiB is large enough to arrive in several reads and so produce several progress
    // reports.
    const QByteArray big = Pattern(3 * 1024 * 1024);
    Site.write("u1/big.bin", big);
    Site.write("u1/small.txt", "hello");
    Queue(QStringLiteral("u1/big.bin"), QStringLiteral("big.bin"));
    Queue(QStringLiteral("u1/small.txt"), QStringLiteral("small.txt"));

    const QList<QPair<QString, bool>> done = WaitDone(2);

    // The big file is queued first and also finishes first, despite being larger, so completions
    // follow queue order.
    EXPECT_EQ(done, (QList<QPair<QString, bool>>{{"big.bin", true}, {"small.txt", true}}));
    EXPECT_EQ(ReadFileBytes(Target.file("big.bin")), big);
    EXPECT_EQ(ReadFileBytes(Target.file("small.txt")), "hello");
    ASSERT_FALSE(Progress.isEmpty());
    QList<int> percents;
    for (const QList<QVariant>& args : Progress)
        percents << args.at(0).toInt();
    // The final report is left out of the ordering check and is checked on its own to be 100.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end() - 1));
    EXPECT_EQ(percents.last(), 100);
    // Only the two finished files are present, with no leftover partial or temporary entries.
    EXPECT_EQ(TargetEntries(), (QStringList{"big.bin", "small.txt"}));
}

TEST_F(Download, EmptyBodyWritesAnEmptyFileWithoutProgress)
{
    Site.write("empty.txt", {});
    Queue(QStringLiteral("empty.txt"), QStringLiteral("empty.txt"));

    EXPECT_EQ(WaitDone(1), (QList<QPair<QString, bool>>{{"empty.txt", true}}));
    EXPECT_TRUE(QFileInfo::exists(Target.file("empty.txt")));
    EXPECT_EQ(QFileInfo(Target.file("empty.txt")).size(), 0);
    // A body of zero length produces no progress report at all.
    EXPECT_TRUE(Progress.isEmpty());
}

// A failed fetch must leave no truncated file, keep an earlier file of the same name as it was,
// and let the queue go on.
TEST_F(Download, FailedFetchLeavesNoFileAndTheQueueGoesOn)
{
    Site.write("data.bin", Pattern(512 * 1024));
    Site.write("next.txt", "next");
    const struct
    {
        const char* Label;
        const char* Remote;
        qint64 CutAfter;
    } cases[] = {
        {"missing on the server", "nothing-here.bin", -1},
        {"connection dropped midway", "data.bin", 100 * 1024},
        {"not an http address", nullptr, -1},
    };
    for (const auto& c : cases) {
        // Rewriting old.bin each round gives every case an earlier file that the failed download
        // must leave as it was.
        Target.write("old.bin", "earlier content");
        Web.setCutAfter(c.CutAfter);
        if (c.Remote) {
            // Two tasks share the failing source: one targets the existing old.bin and one a new
            // name, covering both replacement and creation.
            Queue(QString::fromUtf8(c.Remote), QStringLiteral("old.bin"));
            Queue(QString::fromUtf8(c.Remote), QStringLiteral("fresh.bin"));
        } else {
            for (const char* local : {"old.bin", "fresh.bin"}) {
                auto task = std::make_unique<TDownTaskItem>();
                // The address points at a file that exists, so the failure comes from the scheme
                // rather than from a missing source.
                task->URL = QStringLiteral("file://") + Site.file("data.bin");
                task->SaveName = Target.file(QString::fromUtf8(local));
                Down.AddTask(std::move(task));
            }
        }
        EXPECT_EQ(WaitDone(2),
                  (QList<QPair<QString, bool>>{{"old.bin", false}, {"fresh.bin", false}}))
            << c.Label;
        // The cut is reset so next.txt arrives whole, showing that the queue still works after the
        // failures.
        Web.setCutAfter(-1);
        Queue(QStringLiteral("next.txt"), QStringLiteral("next.txt"));
        EXPECT_EQ(WaitDone(1), (QList<QPair<QString, bool>>{{"next.txt", true}})) << c.Label;

        EXPECT_EQ(ReadFileBytes(Target.file("old.bin")), "earlier content") << c.Label;
        // fresh.bin never appears and old.bin survives, so neither the failed replacement nor the
        // failed creation left a trace.
        EXPECT_EQ(TargetEntries(), (QStringList{"next.txt", "old.bin"})) << c.Label;
        // Removing next.txt keeps the listing check exact for the following case.
        QFile::remove(Target.file("next.txt"));
    }
}

// The bytes must come from the announced address and be no more than announced: a redirect or
// a longer body is refused and leaves nothing behind, while a body of exactly the announced
// size is fine.
TEST_F(Download, RedirectsAndOversizedBodiesAreRefused)
{
    const QByteArray body = Pattern(300 * 1024);
    Site.write("share/u1/f.bin", body);
    const struct
    {
        const char* Label;
        const char* Remote;
        // MaxSize -1 announces no limit. Otherwise it is the most the body may hold: with the
        // 307200-byte body, a limit of 307199 is refused and 307200 is accepted.
        qint64 MaxSize;
        bool Ok;
    } cases[] = {
        // The server answers a folder without its slash with a redirect to the folder.
        {"redirect", "share/u1", -1, false},
        {"one byte more than announced", "share/u1/f.bin", body.size() - 1, false},
        {"much more than announced", "share/u1/f.bin", 10, false},
        {"exactly the announced size", "share/u1/f.bin", body.size(), true},
        {"nothing announced", "share/u1/f.bin", -1, true},
    };
    for (const auto& c : cases) {
        auto task = std::make_unique<TDownTaskItem>();
        task->URL = Web.baseUrl() + QString::fromUtf8(c.Remote);
        task->SaveName = Target.file("got.bin");
        task->MaxSize = c.MaxSize;
        Down.AddTask(std::move(task));

        EXPECT_EQ(WaitDone(1), (QList<QPair<QString, bool>>{{"got.bin", c.Ok}})) << c.Label;
        // A refused download leaves the target folder completely empty.
        EXPECT_EQ(TargetEntries(), c.Ok ? QStringList{"got.bin"} : QStringList{}) << c.Label;
        if (c.Ok) {
            EXPECT_EQ(ReadFileBytes(Target.file("got.bin")), body) << c.Label;
        }
        // The file is removed so the next case starts from an empty folder.
        QFile::remove(Target.file("got.bin"));
    }
    // The redirect would be followed as a request for "GET /share/u1/"; its absence shows that the
    // redirect was refused rather than followed. The full request log is printed on failure.
    EXPECT_FALSE(Web.requests().contains(QStringLiteral("GET /share/u1/")))
        << Web.requests().join(' ').toStdString();
}

TEST_F(Download, UnwritableTargetIsSkipped)
{
    Site.write("a.txt", "a");
    auto task = std::make_unique<TDownTaskItem>();
    task->URL = Web.baseUrl() + QStringLiteral("a.txt");
    // The save path lies in a folder that does not exist; the same source queued behind it must
    // still arrive.
    task->SaveName = Target.file("no-such-folder/a.txt");
    Down.AddTask(std::move(task));
    Queue(QStringLiteral("a.txt"), QStringLiteral("a.txt"));

    EXPECT_EQ(WaitDone(2), (QList<QPair<QString, bool>>{{"a.txt", false}, {"a.txt", true}}));
    EXPECT_EQ(ReadFileBytes(Target.file("a.txt")), "a");
}

TEST_F(Download, TerminateAbandonsTheTransferInProgress)
{
    Site.write("slow.bin", Pattern(1024 * 1024));
    // The server stops sending after 64 KiB without closing the connection, so the first transfer
    // stays in progress.
    Web.setStallAfter(64 * 1024);
    Queue(QStringLiteral("slow.bin"), QStringLiteral("slow.bin"));
    Queue(QStringLiteral("slow.bin"), QStringLiteral("queued.bin"));
    // A recorded request shows that the first transfer has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Web.requests().isEmpty(); }, 60000));
    QTest::qWait(300); // let the first bytes reach the partial file

    Down.Terminate();
    // This gives the queue time to emit any late signals before the checks.
    QTest::qWait(200);

    // Terminate reports neither the abandoned transfer nor the queued one, and removes the partial
    // file.
    EXPECT_TRUE(Done.isEmpty());
    EXPECT_TRUE(TargetEntries().isEmpty()) << TargetEntries().join(' ').toStdString();
}
