// Two users share files through the loopback message server, with the bytes going up by FTP
// and coming back over HTTP from the folders the login reply names.
#include "FileShareFixture.h"
#include "support/PeakMemory.h"
#include "support/Wait.h"
#include "transfer/TransferNames.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace quillon::test;

namespace {

// BigSize is 50 * 1,048,576 = 52,428,800 bytes.
constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 BigSize = 50 * MiB;
// Well below the file's size: holding the file in memory, even for a moment, fails.
constexpr qint64 AllowedGrowth = 24 * MiB;

class FileShareFlowTest : public FileShareFixture
{
protected:
    // Uploads through the upload dialog; true once the server confirmed it.
    bool Upload(FileShareUser& User, TFileShareSession& Session, const QString& Path,
                const QString& Pwd = {}, const QString& Mark = {})
    {
        // Queued before Upload so the fake upload dialog hands this entry out when the session
        // asks; Pwd and Mark default to empty.
        User.Dialogs.NewFiles << TFileEntryInput{Path, Pwd, Mark};
        Session.Upload();
        // Four times the usual wait because the 50 MiB file goes through here; a finished upload
        // whose status is not the completion text still counts as failed.
        return QTest::qWaitFor([&] { return !Session.IsUploading(); }, 4 * WaitMs) &&
               Session.StatusText() == QStringLiteral("上传文件完成！");
    }

    // Downloads row Row to Target, answering the password prompt with Passwords; the status
    // the download ended with.
    QString Download(FileShareUser& User, TFileShareSession& Session, int Row,
                     const QString& Target)
    {
        // Only these two statuses end a download; any status in between keeps the wait going.
        const QStringList ends{QStringLiteral("下载完成！"), QStringLiteral("下载文件失败！")};
        QStringList seen;
        // Connected before Download so that no status emitted from inside the call is missed.
        const QMetaObject::Connection watch =
            QObject::connect(&Session, &TFileShareSession::StatusChanged,
                             [&](const QString& Text) { seen << Text; });
        User.Dialogs.SavePaths << Target;
        Session.Download(Row);
        const bool ended = QTest::qWaitFor(
            [&] { return !seen.isEmpty() && ends.contains(seen.last()); }, 4 * WaitMs);
        // Disconnected because the lambda refers to seen, a local that dies with this function.
        QObject::disconnect(watch);
        // An empty string means neither final status arrived in time.
        return ended ? seen.last() : QString();
    }

    // The first row whose name matches wins; -1 when no row does.
    static int RowNamed(const TFileShareSession& Session, const QString& Name)
    {
        for (int i = 0; i < Session.Rows().size(); ++i)
            if (Session.Rows()[i].FileName == Name)
                return i;
        return -1;
    }

    static QStringList Names(const TFileShareSession& Session)
    {
        QStringList names;
        for (const TFileItem& F : Session.Rows())
            names << F.FileName;
        return names;
    }

    // Mostly a hole, with marks spread through it so misplaced pieces change the digest.
    QString MakeBigFile(const QString& Name)
    {
        const QString path = Dir.file(Name);
        QFile f(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(BigSize));
        // The step is 3,149,821 bytes, which puts 17 marks at 0, 3,149,821, … 50,397,136. Because
        // the step is not a multiple of 1 MiB, each mark sits at a different offset inside its
        // MiB. The last mark is "50397136" written 32 times, 256 bytes, which still ends inside
        // the file.
        for (qint64 at = 0; at < BigSize; at += 3 * MiB + 4093) {
            f.seek(at);
            f.write(QByteArray::number(at).repeated(32));
        }
        return path;
    }
};

TEST_F(FileShareFlowTest, StaffSharesACustomerFindsAndDownloadsExactlyTheBytes)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    // kefu01 is added as the customer's contact so that its caption can use the nickname LogIn
    // gives it.
    FileShareUser* customer = LogIn(QStringLiteral("kehu01"), {QStringLiteral("kefu01")});
    ASSERT_NE(customer, nullptr);
    TFileShareSession* mine = Open(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->Caption(), QStringLiteral("我的共享文件"));
    EXPECT_TRUE(mine->Rows().isEmpty());

    Dir.write(QStringLiteral("周报.txt"), "本周黄金走强。\n");
    // The length is given explicitly so the embedded NUL is kept: 15 + 1 + 5 = 21 bytes, which the
    // listed FileSize below must match.
    Dir.write(QStringLiteral("内参.pdf"), QByteArray("%PDF-1.4 secret\0bytes", 21));
    const QString big = MakeBigFile(QStringLiteral("行情数据.zip"));

    // The dialog stays open on a file that does not exist.
    staff->Dialogs.NewFiles << TFileEntryInput{Dir.file(QStringLiteral("没有.txt")), {}, {}};
    // A password of a single blank and a padded mark check trimming: the row ends up with an empty
    // Pwd and the mark "每周一更".
    ASSERT_TRUE(Upload(*staff, *mine, Dir.file(QStringLiteral("周报.txt")), QStringLiteral(" "),
                       QStringLiteral(" 每周一更 ")));
    EXPECT_EQ(staff->Dialogs.Boxes, QStringList{"e:本地文件不存在，请重新选择！"});
    ASSERT_TRUE(
        Upload(*staff, *mine, Dir.file(QStringLiteral("内参.pdf")), QStringLiteral("s3cret")));
    // A negative baseline means peak memory could not be read; the growth check below is then
    // skipped.
    const qint64 beforeUp = ResetPeakMemory();
    ASSERT_TRUE(Upload(*staff, *mine, big));
    const qint64 upGrowth = PeakMemoryGrowth(beforeUp);

    EXPECT_EQ(Names(*mine), (QStringList{"周报.txt", "内参.pdf", "行情数据.zip"}));
    const TFileItem& weekly = mine->Rows().first();
    EXPECT_TRUE(weekly.Pwd.isEmpty()) << "the password is trimmed";
    EXPECT_EQ(weekly.Mark, QStringLiteral("每周一更"));
    EXPECT_EQ(QFileInfo(StoredFile("kefu01", mine->Rows().last().SaveName)).size(), BigSize);
    // The stored name is later compared against the downloaded copy's MakeFileSaveName, so 50 MiB
    // never has to be read into the test.
    EXPECT_EQ(mine->Rows().last().SaveName, MakeFileSaveName(big));

    // The customer sees the staff member's list, and may only read it.
    TFileShareSession* theirs = Open(*customer, QStringLiteral("kefu01"));
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->Caption(), QStringLiteral("kefu01的昵称[kefu01] 的共享文件"));
    // A customer on a contact's list gets no rights at all, matching FileShareRightsFor(true,
    // UT_Customer).
    EXPECT_FALSE(theirs->Rights().Upload || theirs->Rights().Edit || theirs->Rights().Delete);
    ASSERT_EQ(Names(*theirs), (QStringList{"周报.txt", "内参.pdf", "行情数据.zip"}));
    // Row 1 is 内参.pdf; its 21 bytes show the NUL was counted.
    EXPECT_EQ(theirs->Rows()[1].FileSize, 21);

    EXPECT_FALSE(theirs->Search(QStringLiteral("  ")));
    // After a search, the rows hold only the matches, so row 0 below is the big file.
    ASSERT_TRUE(theirs->Search(QStringLiteral("行情")));
    EXPECT_EQ(Names(*theirs), QStringList{"行情数据.zip"});

    const QString got = Dir.file(QStringLiteral("got"));
    QDir().mkpath(got);
    const qint64 beforeDown = ResetPeakMemory();
    EXPECT_EQ(Download(*customer, *theirs, 0, got + QStringLiteral("/big.zip")),
              QStringLiteral("下载完成！"));
    const qint64 downGrowth = PeakMemoryGrowth(beforeDown);
    // The big file was uploaded without a password, so the customer is never prompted.
    EXPECT_EQ(customer->Dialogs.PasswordPrompts, 0);
    EXPECT_EQ(MakeFileSaveName(got + QStringLiteral("/big.zip")), MakeFileSaveName(big));
    // The memory limits are checked only where the platform can measure peak memory and both
    // baselines were read.
    if (PeakMemoryMeaningful && beforeUp >= 0 && beforeDown >= 0) {
        EXPECT_LT(upGrowth, AllowedGrowth) << "upload grew the peak by " << upGrowth / MiB;
        EXPECT_LT(downGrowth, AllowedGrowth) << "download grew the peak by " << downGrowth / MiB;
    }

    ASSERT_TRUE(theirs->Search(QStringLiteral("周报")));
    EXPECT_EQ(Download(*customer, *theirs, 0, got + QStringLiteral("/weekly.txt")),
              QStringLiteral("下载完成！"));
    EXPECT_EQ(ReadFileBytes(got + QStringLiteral("/weekly.txt")),
              ReadFileBytes(Dir.file("周报.txt")));
    // The fake dialog records each suggestion as "name|extension".
    EXPECT_EQ(customer->Dialogs.SaveSuggestions.last(), QStringLiteral("周报.txt|txt"));

    // A blank answer keeps the prompt; the right password with a trailing blank is refused
    // before the save dialog; a cancelled prompt ends the download.
    ASSERT_TRUE(theirs->Search(QStringLiteral("内参")));
    customer->Dialogs.SaveSuggestions.clear();
    // Two answers for one Download. The blank one gives the info box and asks again. "s3cret " is
    // refused because the comparison is exact, and the download stops before any save path is
    // taken.
    customer->Dialogs.Passwords << QStringLiteral("  ") << QStringLiteral("s3cret ");
    theirs->Download(0);
    EXPECT_EQ(customer->Dialogs.Boxes,
              (QStringList{"i:请输入密码！", "e:密码不正确，您无权下载该文件！"}));
    // nullopt stands for a cancelled prompt.
    customer->Dialogs.Passwords << std::nullopt;
    theirs->Download(0);
    // Cleared above, so an empty list shows that neither attempt reached the save dialog.
    EXPECT_TRUE(customer->Dialogs.SaveSuggestions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(got + QStringLiteral("/secret.pdf")));

    customer->Dialogs.Passwords << QStringLiteral("s3cret");
    EXPECT_EQ(Download(*customer, *theirs, 0, got + QStringLiteral("/secret.pdf")),
              QStringLiteral("下载完成！"));
    EXPECT_EQ(ReadFileBytes(got + QStringLiteral("/secret.pdf")),
              ReadFileBytes(Dir.file("内参.pdf")));
    // QDir::Hidden also lists dot-files, so a hidden temporary file would show up here; the list
    // comes sorted by name.
    EXPECT_EQ(QDir(got).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"big.zip", "secret.pdf", "weekly.txt"}))
        << "no temporary files are left behind";
}

TEST_F(FileShareFlowTest, ChangesAndDeletionsAreSeenByTheOtherClient)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    FileShareUser* customer = LogIn(QStringLiteral("kehu01"), {QStringLiteral("kefu01")});
    ASSERT_NE(customer, nullptr);
    TFileShareSession* mine = Open(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(mine, nullptr);
    Dir.write(QStringLiteral("a.txt"), "a");
    Dir.write(QStringLiteral("b.doc"), "b");
    ASSERT_TRUE(Upload(*staff, *mine, Dir.file(QStringLiteral("a.txt"))));
    ASSERT_TRUE(Upload(*staff, *mine, Dir.file(QStringLiteral("b.doc")), QStringLiteral("pw")));

    // An empty name keeps the dialog open.
    staff->Dialogs.Edits << TFileEntryInput{QStringLiteral("  "), {}, {}}
                         << TFileEntryInput{QStringLiteral(" 改名.txt "), QStringLiteral(" new "),
                                            QStringLiteral(" 说明 ")};
    mine->Edit(RowNamed(*mine, QStringLiteral("a.txt")));
    EXPECT_EQ(staff->Dialogs.Boxes, QStringList{"e:文件名称不能为空！"});
    // The rename reaches the rows only through the server's reply, hence the wait.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return RowNamed(*mine, QStringLiteral("改名.txt")) == 0; }, WaitMs));
    EXPECT_EQ(mine->Rows()[0].Pwd, QStringLiteral("new"));
    EXPECT_EQ(mine->Rows()[0].Mark, QStringLiteral("说明"));

    // Cancelling the question changes nothing and leaves the window usable.
    staff->Dialogs.Answers << false;
    mine->Delete(RowNamed(*mine, QStringLiteral("b.doc")));
    EXPECT_EQ(staff->Dialogs.Questions, QStringList{"确定要删除共享文件[b.doc]吗！"});
    EXPECT_FALSE(mine->IsWaiting());
    staff->Dialogs.Answers << true;
    mine->Delete(RowNamed(*mine, QStringLiteral("b.doc")));
    // The waiting state starts as soon as the confirmed request is sent.
    EXPECT_TRUE(mine->IsWaiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine->IsWaiting(); }, WaitMs));
    EXPECT_EQ(Names(*mine), QStringList{"改名.txt"});

    TFileShareSession* theirs = Open(*customer, QStringLiteral("kefu01"));
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(Names(*theirs), QStringList{"改名.txt"});
    EXPECT_EQ(theirs->Rows()[0].Pwd, QStringLiteral("new"));
    EXPECT_EQ(theirs->Rows()[0].Mark, QStringLiteral("说明"));
    // The only box is the empty-name one on the staff side; the customer saw none.
    EXPECT_TRUE(staff->Dialogs.Boxes.size() == 1 && customer->Dialogs.Boxes.isEmpty());
}

// Older uploaders listed some files with size 0; such a size is no bound at all, and the
// hard cap still stops a body that never ends.
TEST_F(FileShareFlowTest, AFileListedWithoutASizeIsFetchedUpToTheCap)
{
    FileShareUser* staff = LogIn(QStringLiteral("kefu01"));
    ASSERT_NE(staff, nullptr);
    FileShareUser* customer = LogIn(QStringLiteral("kehu01"), {QStringLiteral("kefu01")});
    ASSERT_NE(customer, nullptr);
    TFileShareSession* mine = Open(*staff, QStringLiteral("kefu01"));
    ASSERT_NE(mine, nullptr);
    // An empty upload makes the listing carry FileSize 0.
    Dir.write(QStringLiteral("listed-empty.txt"), QByteArray());
    ASSERT_TRUE(Upload(*staff, *mine, Dir.file(QStringLiteral("listed-empty.txt"))));
    ASSERT_EQ(mine->Rows().first().FileSize, 0);
    const QByteArray Body = QByteArray("行情数据").repeated(1000);
    // The stored bytes are replaced behind the server's back, so the list still says 0 while HTTP
    // serves 4 × 3 × 1000 = 12,000 UTF-8 bytes.
    QFile Stored(StoredFile("kefu01", mine->Rows().first().SaveName));
    ASSERT_TRUE(Stored.open(QIODevice::WriteOnly));
    Stored.write(Body);
    Stored.close();

    TFileShareSession* theirs = Open(*customer, QStringLiteral("kefu01"));
    ASSERT_NE(theirs, nullptr);
    const QString got = Dir.file(QStringLiteral("got"));
    QDir().mkpath(got);
    EXPECT_EQ(Download(*customer, *theirs, 0, got + QStringLiteral("/whole.txt")),
              QStringLiteral("下载完成！"));
    EXPECT_EQ(ReadFileBytes(got + QStringLiteral("/whole.txt")), Body);

    // A cap of 11,999 is one byte short of the body, so the fetch fails and no partial file is
    // left at the target.
    theirs->SetDownloadCap(Body.size() - 1);
    EXPECT_EQ(Download(*customer, *theirs, 0, got + QStringLiteral("/capped.txt")),
              QStringLiteral("下载文件失败！"));
    EXPECT_FALSE(QFileInfo::exists(got + QStringLiteral("/capped.txt")));
}

} // namespace
