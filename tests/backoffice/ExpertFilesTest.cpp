/*
 * Drives TExpertFiles against a local FTP server whose root is the Site temporary directory, so
 * uploads can be checked as ordinary files under Site/expert. Local holds the photos to upload.
 * Files builds the uploader from the server's host, port and credentials plus a web host that
 * appears in the card HTML. The server counts the commands it receives, which lets a test tell
 * whether it connected, stored or deleted.
 */
#include "support/LocalFtpServer.h"
#include "support/TempDir.h"

#include "ui/backoffice/TExpertFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// Photos and cards on a real FTP server whose home holds the "expert" folder.
class ExpertFilesTest : public ::testing::Test
{
protected:
    // The expert folder must exist on the server before any upload.
    void SetUp() override { ASSERT_TRUE(QDir(Site.path()).mkpath(QStringLiteral("expert"))); }

    TExpertFiles Files()
    {
        return TExpertFiles({Ftp.host(), Ftp.port(), Ftp.userName(), Ftp.password(),
                             QStringLiteral("www.talvero.test")});
    }
    QString Photo(const QString& Name, qint64 Bytes)
    {
        // The photo is Bytes copies of 'p', so only its size and extension matter.
        Local.write(Name, QByteArray(Bytes, 'p'));
        return Local.file(Name);
    }
    bool OnServer(const QString& Name) const
    {
        return QFile::exists(Site.file(QStringLiteral("expert/") + Name));
    }
    QByteArray Card(const QString& OperID) const
    {
        return ReadFileBytes(Site.file(QStringLiteral("expert/") + TExpertFiles::CardName(OperID)));
    }

    TempDir Site;
    TempDir Local;
    // Declared after Site, so the server starts with Site's path and is destroyed before the
    // directory.
    LocalFtpServer Ftp{Site.path()};
};

TEST_F(ExpertFilesTest, APhotoOfExactlyTheLimitGoesUpAndOneByteMoreNever)
{
    auto F = Files();
    const auto Big =
        F.UploadPhoto(17, QStringLiteral("zhuanjia01"), QString(),
                      Photo(QStringLiteral("big.jpg"), TExpertFiles::MaxPhotoBytes + 1));
    EXPECT_EQ(Big.Result, TExpertFiles::TUpload::TooLarge);
    // No USER command at all means the size limit is checked before any connection is made.
    EXPECT_EQ(Ftp.countCommands(QStringLiteral("STOR")), 0);
    EXPECT_EQ(Ftp.countCommands(QStringLiteral("USER")), 0) << "refused before connecting";

    const auto Exact =
        F.UploadPhoto(17, QStringLiteral("zhuanjia01"), QString(),
                      Photo(QStringLiteral("exact.jpg"), TExpertFiles::MaxPhotoBytes));
    ASSERT_EQ(Exact.Result, TExpertFiles::TUpload::Stored) << Exact.Error.toStdString();
    // The stored name comes from the id and the source's extension: 17 and .jpg give 17.jpg.
    EXPECT_EQ(Exact.Name, QStringLiteral("17.jpg"));
    EXPECT_EQ(QFileInfo(Site.file(QStringLiteral("expert/17.jpg"))).size(),
              TExpertFiles::MaxPhotoBytes);
}

TEST_F(ExpertFilesTest, AnotherExtensionReplacesTheOldPhotoAndTheCardIsWrittenOnce)
{
    auto F = Files();
    auto R = F.UploadPhoto(17, QStringLiteral("zhuanjia01"), QString(),
                           Photo(QStringLiteral("a.jpg"), 100));
    ASSERT_EQ(R.Result, TExpertFiles::TUpload::Stored) << R.Error.toStdString();
    const QByteArray First = Card(QStringLiteral("zhuanjia01"));
    // The first upload also stores the card. Its HTML links the web host with the operator as pid
    // and shows the photo under its stored name.
    EXPECT_EQ(First, TExpertFiles::CardHtml(QStringLiteral("zhuanjia01"), QStringLiteral("17.jpg"),
                                            QStringLiteral("www.talvero.test"))
                         .toUtf8());
    EXPECT_TRUE(First.contains("href=\"http://www.talvero.test/hudong.asp?pid=zhuanjia01\""));
    EXPECT_TRUE(First.contains("src=\"17.jpg\""));

    // Passing the old name with a new extension deletes 17.jpg once 17.png is stored.
    R = F.UploadPhoto(17, QStringLiteral("zhuanjia01"), QStringLiteral("17.jpg"),
                      Photo(QStringLiteral("b.png"), 200));
    ASSERT_EQ(R.Result, TExpertFiles::TUpload::Stored) << R.Error.toStdString();
    EXPECT_EQ(R.Name, QStringLiteral("17.png"));
    EXPECT_FALSE(OnServer(QStringLiteral("17.jpg")));
    EXPECT_TRUE(OnServer(QStringLiteral("17.png")));
    // The card still names the first photo: it is never rewritten.
    EXPECT_EQ(Card(QStringLiteral("zhuanjia01")), First);

    R = F.UploadPhoto(17, QStringLiteral("zhuanjia01"), QStringLiteral("17.png"),
                      Photo(QStringLiteral("c.png"), 300));
    ASSERT_EQ(R.Result, TExpertFiles::TUpload::Stored);
    EXPECT_EQ(QFileInfo(Site.file(QStringLiteral("expert/17.png"))).size(), 300);
    // The third upload keeps the name 17.png, so it overwrites in place without a delete. That
    // makes four STORs (one card, three photos) and one DELE.
    EXPECT_EQ(Ftp.countCommands(QStringLiteral("STOR")), 4); // one card, three photos
    EXPECT_EQ(Ftp.countCommands(QStringLiteral("DELE")), 1);
}

TEST_F(ExpertFilesTest, DeletingTakesThePhotoAndTheCardAndNeedsTheServer)
{
    auto F = Files();
    ASSERT_EQ(F.UploadPhoto(3, QStringLiteral("e3"), QString(), Photo(QStringLiteral("x.gif"), 10))
                  .Result,
              TExpertFiles::TUpload::Stored);
    QString Error;
    EXPECT_TRUE(F.DeleteFiles(QStringLiteral("3.gif"), QStringLiteral("e3"), &Error))
        << Error.toStdString();
    EXPECT_FALSE(OnServer(QStringLiteral("3.gif")));
    // The card is named after the operator, so e3 gives e3.html.
    EXPECT_FALSE(OnServer(QStringLiteral("e3.html")));
    // Files already gone are no failure.
    EXPECT_TRUE(F.DeleteFiles(QStringLiteral("3.gif"), QStringLiteral("e3"), &Error));

    // With logins refused, delete fails with an error text, and that text must not contain the FTP
    // password.
    Ftp.setRefusedLogins(-1);
    Error.clear();
    EXPECT_FALSE(F.DeleteFiles(QStringLiteral("3.gif"), QStringLiteral("e3"), &Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_FALSE(Error.contains(Ftp.password()));
}

TEST(ExpertPhotoAddress, PhotosComeFromTheServersExpertFolder)
{
    TExpertFileServer S;
    S.Host = QStringLiteral("im.talvero.test");
    EXPECT_EQ(S.PhotoUrl(QStringLiteral("17.jpg")),
              QStringLiteral("http://im.talvero.test/expert/17.jpg"));
    // The URL is the host plus /expert/ plus the name; an empty name falls back to expert.jpg.
    EXPECT_EQ(S.PhotoUrl(QString()), QStringLiteral("http://im.talvero.test/expert/expert.jpg"));
}

} // namespace
} // namespace quillon::test
