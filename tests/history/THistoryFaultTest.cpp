#include "HistoryFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>
#include <csignal>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace quillon::test;

namespace {

// A real history file of the user with enough rows to span many pages, closed again.
QString FilledFile(const TempDir& Dir)
{
    TPathInfo paths(Dir.path());
    TDataManage store(paths);
    if (!store.OpenUserDatabase("me"))
        return {};
    for (int i = 0; i < 300; ++i)
        store.SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-01-01 00:00:00",
                                          QStringLiteral("old %1 ").arg(i).repeated(20)));
    store.WaitForSaves();
    return paths.GetUserDataFile("me");
}

QStringList MovedAside(const QString& File)
{
    const QFileInfo info(File);
    return info.dir().entryList({info.fileName() + ".damaged-*"}, QDir::Files);
}

// A store of the user whose notices are collected; rows held are retried quickly.
struct NoticedStore
{
    explicit NoticedStore(const TempDir& Dir) : Paths(Dir.path()), Store(Paths)
    {
        Store.SetRetryMs(50);
        Store.SetOnNotice([this](const QString& Text) { Notices << Text; });
    }
    [[nodiscard]] bool WaitForNotices(qsizetype Count)
    {
        return QTest::qWaitFor([&] { return Notices.size() >= Count; }, 30000);
    }
    TPathInfo Paths;
    TDataManage Store;
    QStringList Notices;
};

// Whatever went wrong with the file, the row saved afterwards is kept, and the user hears of
// it once: a damaged file is kept under a new name beside a fresh one, a locked one is left
// alone while the row waits in memory for it.
TEST(THistoryFault, AFileThatCannotTakeRowsIsMovedAsideOrWaitedForAndTheUserToldOnce)
{
    struct TCase
    {
        const char* Name;
        std::function<void(const TempDir&, const QString& File)> Spoil;
        bool Moved;
        const char* Told;
    };
    const TCase Cases[] = {
        {"truncated",
         [](const TempDir&, const QString& File) {
             QFile F(File);
             F.resize(F.size() / 2);
         },
         true, "已损坏"},
        {"garbage",
         [](const TempDir& D, const QString&) {
             QByteArray Bytes(64 * 1024, '\0');
             for (qsizetype i = 0; i < Bytes.size(); ++i)
                 Bytes[i] = char((i * 7919) % 251);
             D.write("Users/me/Data.mdb", Bytes);
         },
         true, "已损坏"},
        {"not a database",
         [](const TempDir& D, const QString&) {
             D.write("Users/me/Data.mdb", "这是一个文本文件，不是数据库。\n");
         },
         true, "已损坏"},
        {"newer layout",
         [](const TempDir&, const QString& File) {
             RawConnection Raw(File);
             QSqlQuery(Raw.Db()).exec("PRAGMA user_version = 7");
         },
         true, "更新版本"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TempDir Dir;
        const QString File = FilledFile(Dir);
        ASSERT_FALSE(File.isEmpty());
        C.Spoil(Dir, File);
        const QByteArray Spoilt = ReadFileBytes(File);

        NoticedStore S(Dir);
        ASSERT_TRUE(S.Store.OpenUserDatabase("me"));
        S.Store.SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-02-01 00:00:00", "after"));
        ASSERT_TRUE(S.Store.WaitForSaves());
        ASSERT_TRUE(S.WaitForNotices(1));
        QTest::qWait(100); // a second box would come now
        ASSERT_EQ(S.Notices.size(), 1) << S.Notices.join('\n').toStdString();
        EXPECT_TRUE(S.Notices.first().contains(QString::fromUtf8(C.Told)))
            << S.Notices.first().toStdString();

        const QStringList Aside = MovedAside(File);
        ASSERT_EQ(Aside.size(), 1);
        const QString AsideFile = QFileInfo(File).dir().filePath(Aside.first());
        EXPECT_TRUE(S.Notices.first().contains(AsideFile)) << S.Notices.first().toStdString();
        EXPECT_EQ(ReadFileBytes(AsideFile), Spoilt);
        EXPECT_EQ(ContentsOfAllPages(S.Store, PublicOfRoom1), QStringList{"after"});
        EXPECT_EQ(S.Store.HeldRows(), 0);
    }
}

TEST(THistoryFault, ALockedFileIsNotMovedAndItsRowsWaitInMemoryWithinTheirCap)
{
    TempDir Dir;
    const QString File = FilledFile(Dir);
    ASSERT_FALSE(File.isEmpty());
    auto Other = std::make_unique<RawConnection>(File);
    QSqlQuery Lock(Other->Db());
    ASSERT_TRUE(Lock.exec("BEGIN EXCLUSIVE"));

    NoticedStore S(Dir);
    S.Store.SetMaxHeldRows(3);
    ASSERT_TRUE(S.Store.OpenUserDatabase("me"));
    for (int i = 1; i <= 5; ++i)
        S.Store.SaveRoomMessage(RoomMessage(1, "D", "a", "",
                                            QStringLiteral("2026-02-01 00:00:0%1").arg(i),
                                            QStringLiteral("new %1").arg(i)));
    ASSERT_TRUE(S.WaitForNotices(2));
    EXPECT_TRUE(S.Notices[0].contains(QStringLiteral("占用"))) << S.Notices[0].toStdString();
    EXPECT_TRUE(S.Notices[0].contains(File));
    EXPECT_TRUE(S.Notices[1].contains(QStringLiteral("上限"))) << S.Notices[1].toStdString();
    EXPECT_TRUE(MovedAside(File).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return S.Store.HeldRows() == 3; }, 30000));

    ASSERT_TRUE(Lock.exec("COMMIT"));
    Lock.finish();
    Other.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return S.Store.HeldRows() == 0; }, 30000));
    const QStringList Rows = ContentsOfAllPages(S.Store, PublicOfRoom1);
    // The two oldest of the five went when the cap of three was passed, as the user was told.
    EXPECT_EQ(Rows.mid(0, 3), (QStringList{"new 5", "new 4", "new 3"}));
    EXPECT_EQ(Rows.size(), 303);
    EXPECT_EQ(S.Notices.size(), 2);
}

// Root passes every permission bit, so as root the case runs in a child process that hands the
// folder to an ordinary user and becomes that user before the store opens the file.
int ReadOnlyFolderCase()
{
    TempDir Dir;
    const QString File = FilledFile(Dir);
    if (File.isEmpty())
        return 10;
    if (geteuid() == 0) {
        const passwd* Nobody = getpwnam("nobody");
        if (!Nobody)
            return 11;
        const auto HandOver = [&](const QString& Path) {
            return chown(QFile::encodeName(Path).constData(), Nobody->pw_uid, Nobody->pw_gid) == 0;
        };
        QDirIterator It(Dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        bool Handed = HandOver(Dir.path());
        while (Handed && It.hasNext())
            Handed = HandOver(It.next());
        if (!Handed || setgroups(0, nullptr) != 0 || setgid(Nobody->pw_gid) != 0 ||
            setuid(Nobody->pw_uid) != 0 || geteuid() == 0)
            return 12;
    }
    const QString Folder = QFileInfo(File).absolutePath();
    QFile::remove(File + "-wal");
    QFile::remove(File + "-shm");
    if (!QFile::setPermissions(File, QFile::ReadOwner) ||
        !QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner))
        return 13;

    NoticedStore S(Dir);
    if (!S.Store.OpenUserDatabase("me"))
        return 14;
    S.Store.SaveRoomMessage(RoomMessage(1, "D", "a", "", "2026-02-01 00:00:00", "after"));
    if (!S.WaitForNotices(1) || !S.Notices[0].contains(QStringLiteral("只读"))) {
        fprintf(stderr, "notices: %s\n", qPrintable(S.Notices.join('\n')));
        return 15;
    }
    if (!MovedAside(File).isEmpty() || S.Store.HeldRows() != 1)
        return 16;

    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
    if (!QTest::qWaitFor([&] { return S.Store.HeldRows() == 0; }, 30000))
        return 17;
    const QStringList Rows = ContentsOfAllPages(S.Store, PublicOfRoom1);
    return Rows.value(0) == "after" && Rows.size() == 301 ? 0 : 18;
}

// Whether this process may give files away and change its user, as the case needs under root.
bool CanBecomeAnotherUser()
{
    if (geteuid() != 0)
        return true;
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!getpwnam("nobody") || !Status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("CapEff:")) {
            const quint64 Caps = Line.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 Needed = (1ULL << 0) | (1ULL << 6) | (1ULL << 7); // chown, setgid, setuid
            return (Caps & Needed) == Needed;
        }
    return false;
}

TEST(THistoryFault, AReadOnlyFolderKeepsItsFileAndTheRowsWait)
{
    if (!CanBecomeAnotherUser())
        GTEST_SKIP() << "running as root without the right to become the user nobody";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(ReadOnlyFolderCase()), ::testing::ExitedWithCode(0), "");
}

// Runs in a child process of its own: the file size limit applies to the whole process.
int WriteUnderAFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
    TempDir Dir;
    NoticedStore S(Dir);
    if (!S.Store.OpenUserDatabase("me") || !S.Store.WaitForSaves())
        return 10;
    rlimit Limit{};
    getrlimit(RLIMIT_FSIZE, &Limit);
    const rlim_t Unlimited = Limit.rlim_cur;
    Limit.rlim_cur = 256 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &Limit) != 0)
        return 11;
    const QString Big = QString(40 * 1024, QLatin1Char('x'));
    for (int i = 0; i < 12; ++i)
        S.Store.SaveRoomMessage(
            RoomMessage(1, "D", "a", "", "2026-02-01 00:00:00", QString::number(i) + Big));
    if (!S.WaitForNotices(1) || !S.Notices[0].contains(QStringLiteral("无法写入磁盘")))
        return 12;
    if (!QTest::qWaitFor([&] { return S.Store.HeldRows() > 0; }, 30000))
        return 13;
    QTest::qWait(300); // retries meanwhile say nothing more
    Limit.rlim_cur = Unlimited;
    setrlimit(RLIMIT_FSIZE, &Limit);
    if (!QTest::qWaitFor([&] { return S.Store.HeldRows() == 0; }, 30000))
        return 14;
    const QStringList Rows = ContentsOfAllPages(S.Store, PublicOfRoom1);
    if (Rows.size() != 12 || S.Notices.size() != 1) {
        fprintf(stderr, "rows %d notices %d\n", int(Rows.size()), int(S.Notices.size()));
        return 15;
    }
    return 0;
}

TEST(THistoryFault, AWriteOverTheFileSizeLimitKeepsItsRowsUntilTheyFit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(WriteUnderAFileSizeLimit()), ::testing::ExitedWithCode(0), "");
}

} // namespace
