/*
 * Runs whole client windows against a test server to follow a picture's path. The picture is
 * inserted into a room or private talk, stored over FTP into a loopback folder, announced to the
 * server, and shown from the HTTP web root that serves the same folder. The fixture points the
 * login reply's FTP account and image web root at these servers. MakePicture records the stored
 * name, which the tests then look for in the folder, in page HTML, in HTTP requests and in
 * announcements.
 */
#include "MainWindowFixture.h"

#include "core/TImageItem.h"
#include "format/InlineTokens.h"
#include "platform/htmlview/HtmlView.h"
#include "platform/htmlview/ImageSourcePolicy.h"
#include "platform/htmlview/RichHtmlView.h"
#include "support/LocalFtpServer.h"
#include "support/LocalHttpServer.h"
#include "support/Wait.h"
#include "transfer/TFtpUpload.h"
#include "ui/rooms/TfrmChat.h"
#include "ui/rooms/TfrmChatMain.h"
#include "ui/talk/TfrmTalk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace quillon::test;

namespace {

// Room id used both for entering the room and for a room upload.
constexpr int ChatRoom = 1;

// A main window whose login reply points the FTP account and the image web root at loopback
// servers over one folder, so a stored picture can be fetched back over HTTP.
class PictureUploadTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The images folder is made first, because both servers serve www and pictures land in
        // www/images.
        QDir().mkpath(Dir.file(QStringLiteral("www/images")));
        Ftp = std::make_unique<LocalFtpServer>(Dir.file(QStringLiteral("www")));
        Http = std::make_unique<LocalHttpServer>(Dir.file(QStringLiteral("www")));
        // The web root ends in images/, so a stored name appended to it maps to the file the FTP
        // server wrote.
        WebRoot = Http->baseUrl() + QStringLiteral("images/");
        // Entries of the login reply that give the client its FTP account, root folder and image
        // web root.
        Settings = {{QStringLiteral("ftphost"), Ftp->host()},
                    {QStringLiteral("ftpport"), Ftp->port()},
                    {QStringLiteral("ftpuser"), Ftp->userName()},
                    {QStringLiteral("ftppwd"), Ftp->password()},
                    {QStringLiteral("ftprootdir"), QStringLiteral("/")},
                    {QStringLiteral("imagewebroot"), WebRoot}};
    }

    // A small picture in the data folder; returns its path and sets StoredName to the name it
    // is kept under remotely.
    QString MakePicture(const QString& Name)
    {
        QImage Picture(64, 48, QImage::Format_RGB32);
        Picture.fill(Qt::darkGreen);
        const QString Path = Dir.file(Name);
        EXPECT_TRUE(Picture.save(Path));
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        // The MD5 of the saved file's bytes, as hex, names the stored copy: that digest followed
        // by .png.
        Md5 = QString::fromLatin1(
            QCryptographicHash::hash(File.readAll(), QCryptographicHash::Md5).toHex());
        StoredName = Md5 + QStringLiteral(".png");
        return Path;
    }

    QString StoredPath() const { return Dir.file(QStringLiteral("www/images/")) + StoredName; }

    std::unique_ptr<LocalFtpServer> Ftp;
    std::unique_ptr<LocalHttpServer> Http;
    QString WebRoot;
    QString Md5;
    QString StoredName;
};

} // namespace

TEST_F(PictureUploadTest, RoomPictureIsStoredAnnouncedAndShownFromTheWebRoot)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));
    Main->show();
    // The views may fetch from the image web root of this login, and from nowhere else.
    EXPECT_EQ(ImageWebRoot(), WebRoot);
    // Any file under this login's web root passes the image source policy.
    EXPECT_TRUE(IsAllowedRemoteImage(QUrl(WebRoot + QStringLiteral("a.png"))));

    TfrmChat* Room = EnterRoom(ChatRoom);
    ASSERT_NE(Room, nullptr);
    const QString Picture = MakePicture(QStringLiteral("chart.png"));
    Room->MmoMesContent()->setPlainText(QStringLiteral("今日金价走势 "));
    Room->MmoMesContent()->moveCursor(QTextCursor::End);
    // InsertImage takes the hash and the local path, and SendMessage sends the text and picture
    // together.
    Room->InsertImage({Md5, Picture});
    Room->SendMessage();

    // The room first shows the message text. The waits that follow check for the stored file, the
    // web address in the page and the HTTP fetch.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Room->WebPublic().DocumentHtml().contains(QStringLiteral("今日金价走势")); },
        WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(StoredPath()); }, WaitMs));
    // Only the server's announcement, after the upload, points the element at the web copy.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Room->WebPublic().DocumentHtml().contains(WebRoot + StoredName); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Http->requests().contains(QStringLiteral("GET /images/") + StoredName); },
        WaitMs));
    EXPECT_GE(Ftp->countCommands(QStringLiteral("STOR")), 1);
}

TEST_F(PictureUploadTest, TalkPictureIsAnnouncedToThePartner)
{
    ASSERT_TRUE(StartServer());
    auto Partner = OtherClient(QStringLiteral("kehu01"));
    struct Heard
    {
        QString From, To, Md5;
    };
    QList<Heard> Announced;
    Partner->SetOnIMImageUploadEnd(
        [&Announced](const QString& From, const QString& To, const QString& Md5) {
            Announced.append({From, To, Md5});
        });
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));

    const QString Picture = MakePicture(QStringLiteral("talk.png"));
    // Starts an upload directly: type UT_ImImg, room 0, and the partner's id as target.
    Main->Session().CreateSendImgThread(int(TUploadType::UT_ImImg), 0, QStringLiteral("kehu01"),
                                        StoredName, Picture);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !Announced.isEmpty(); }, WaitMs));
    EXPECT_TRUE(QFile::exists(StoredPath()));
    EXPECT_EQ(Announced.front().From, QStringLiteral("zhuanjia01"));
    EXPECT_EQ(Announced.front().To, QStringLiteral("kehu01"));
    // The third field of the announcement carries the full stored name, with its .png ending, not
    // the bare hash.
    EXPECT_EQ(Announced.front().Md5, StoredName);
    // The callbacks capture locals by reference, so they are cleared before those locals go out of
    // scope.
    Partner->SetOnIMImageUploadEnd({});
}

TEST_F(PictureUploadTest, TalkPictureGoesUpByFtpAndTheSendersWindowSwapsToTheWebCopy)
{
    ASSERT_TRUE(StartServer());
    auto Partner = OtherClient(QStringLiteral("kehu01"));
    QList<TMessageItem> PartnerGot;
    Partner->SetOnRecImSendMes([&PartnerGot](TMessageItem& M) { PartnerGot.append(M); });
    QStringList Announced;
    Partner->SetOnIMImageUploadEnd(
        [&Announced](const QString&, const QString&, const QString& Name) { Announced.append(Name); });
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));
    Main->show();
    auto* Talk = qobject_cast<TfrmTalk*>(Main->ShowTalkForm(QStringLiteral("kehu01"), true));
    ASSERT_NE(Talk, nullptr);

    const QString Picture = MakePicture(QStringLiteral("talk.png"));
    Talk->MmoMes()->setPlainText(QStringLiteral("请看这张图 "));
    Talk->MmoMes()->moveCursor(QTextCursor::End);
    Talk->InsertImage({Md5, Picture});
    Talk->SendMessage();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !PartnerGot.isEmpty(); }, WaitMs));
    EXPECT_TRUE(PartnerGot[0].Content.contains(QStringLiteral("请看这张图")));
    // The partner's message carries the token for the hash in its text and the stored name in
    // ImgData.
    EXPECT_TRUE(PartnerGot[0].Content.contains(MakeImageToken(Md5)));
    EXPECT_TRUE(PartnerGot[0].ImgData.contains(StoredName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Announced.contains(StoredName); }, WaitMs));
    EXPECT_TRUE(QFile::exists(StoredPath()));
    // The waiting picture in the sender's own window becomes the web copy, fetched over HTTP.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Pending writes to the view are flushed on each poll, so the HTML read reflects the
            // latest swap.
            Talk->WebIMmes()->FlushWrites();
            return Talk->WebIMmes()->DocumentHtml().contains(WebRoot + StoredName);
        },
        WaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Http->requests().contains(QStringLiteral("GET /images/") + StoredName); },
        WaitMs));
    EXPECT_GE(Ftp->countCommands(QStringLiteral("STOR")), 1);
    Partner->SetOnIMImageUploadEnd({});
    Partner->SetOnRecImSendMes({});
}

TEST_F(PictureUploadTest, ClosingAbandonsUploadsSoNothingIsAnnouncedAfterwards)
{
    // --verbose makes the server print what it receives to its error output, which the final
    // checks search.
    ASSERT_TRUE(StartServer({QStringLiteral("--verbose")}));
    ASSERT_TRUE(LoginAs(QStringLiteral("zhuanjia01")));

    const QString Picture = MakePicture(QStringLiteral("late.png"));
    Main->Session().CreateSendImgThread(int(TUploadType::UT_RoomImg), ChatRoom, {}, StoredName,
                                        Picture);
    // QPointer lets the test see the upload object become null once it is deleted.
    const QList<QPointer<TFtpUpload>> Running = Main->PictureUploads().Running();
    ASSERT_EQ(Running.size(), 1);
    // Stored, and now giving the web side its time before the announcement.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(StoredPath()); }, WaitMs));

    // Queues the answer true for a box that closing may show.
    Boxes.Answers = {true};
    Main->close();
    // Closing must empty the list at once. The object itself is then waited for until it is
    // deleted.
    EXPECT_TRUE(Main->PictureUploads().Running().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Running.front().isNull(); }, WaitMs));

    // Anything the upload had sent would reach the server before this later envelope.
    Main->Client().SendImageUploadEnd(ChatRoom, QStringLiteral("barrier.png"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Server->StdErr().contains(QStringLiteral("barrier.png")); }, WaitMs));
    // The barrier has arrived and the stored name was never logged, so the abandoned upload sent
    // no announcement.
    EXPECT_FALSE(Server->StdErr().contains(StoredName));
}
