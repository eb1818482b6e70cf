// The demo's local service as scripts/demo starts it: every page the client opens, the cards
// and photos, the music, the FTP server the client uploads to and the HTTP server it reads the
// uploads back from, and the message server whose login reply points at them.
#include "ClientProbe.h"
#include "core/TIniFile.h"
#include "platform/htmlview/WebPortMap.h"
#include "support/TempDir.h"
#include "tools/TInfoPages.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// The answer to one HTTP GET. All fields stay at their defaults when the request did not finish in
// time.
struct TAnswer
{
    int Status = 0;
    QString Type;
    QByteArray Body;
};

// Spins the event loop through qWaitFor for up to 20 s. On a time-out it returns an empty TAnswer,
// whose Status of 0 fails the callers' checks for 200 instead of hanging. Reply is declared after
// Net, so it is deleted before the manager that made it.
TAnswer Get(const QUrl& Url)
{
    QNetworkAccessManager Net;
    std::unique_ptr<QNetworkReply> Reply(Net.get(QNetworkRequest(Url)));
    if (!QTest::qWaitFor([&] { return Reply->isFinished(); }, 20000))
        return {};
    // A failure that carries no HTTP status gives an invalid attribute, which converts to 0.
    return {Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            Reply->header(QNetworkRequest::ContentTypeHeader).toString(), Reply->readAll()};
}

// One FTP command and its reply code; the reply's text goes to Text.
int Ftp(QTcpSocket& Control, const QByteArray& Command, QString* Text = nullptr)
{
    // An empty command sends nothing and only reads a reply; callers use this for the greeting
    // (220) and for the transfer-complete reply after STOR.
    if (!Command.isEmpty())
        Control.write(Command + "\r\n");
    QByteArray Line;
    // Lines are read until one has a space as its fourth character, which ends an FTP reply;
    // continuation lines such as "230-Welcome" are skipped. Polling waitForReadyRead for 50 ms
    // keeps the 10 s wait responsive.
    while (QTest::qWaitFor([&] { return Control.canReadLine() || Control.waitForReadyRead(50); },
                           10000)) {
        Line = Control.readLine();
        if (Line.size() > 3 && Line[3] == ' ')
            break;
    }
    if (Text)
        *Text = QString::fromLatin1(Line);
    // "227 Entering Passive Mode (127,0,0,1,195,80)" gives 227. If no line arrived, Line is empty
    // and the result is 0.
    return Line.left(3).toInt();
}

// Stores Data as Path over a passive data connection; true when the server kept it.
bool FtpStore(QTcpSocket& Control, const QString& Path, const QByteArray& Data)
{
    QString Passive;
    // Binary type keeps the bytes unchanged in transit; the PASV reply carries six comma-separated
    // numbers.
    if (Ftp(Control, "TYPE I") != 200 || Ftp(Control, "PASV", &Passive) != 227)
        return false;
    // Only the last two numbers are used, and the host numbers are ignored in favour of 127.0.0.1.
    // For example, 195,80 gives port 195*256+80 = 50000. If the pattern does not match, the port
    // comes out as 0 and the connect below fails.
    const QRegularExpressionMatch M =
        QRegularExpression(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"))
            .match(Passive);
    QTcpSocket DataLink;
    DataLink.connectToHost(QStringLiteral("127.0.0.1"),
                           M.captured(5).toInt() * 256 + M.captured(6).toInt());
    if (!DataLink.waitForConnected(10000))
        return false;
    // Either 125 or 150 means the server has accepted STOR and is ready for the data.
    const int Start = Ftp(Control, "STOR " + Path.toUtf8());
    if (Start != 125 && Start != 150)
        return false;
    DataLink.write(Data);
    // Closing the data connection marks the end of the file; only then does the server send its
    // final reply on the control connection.
    DataLink.disconnectFromHost();
    if (DataLink.state() != QAbstractSocket::UnconnectedState)
        DataLink.waitForDisconnected(10000);
    // 226 is the reply that confirms the transfer finished.
    return Ftp(Control, {}) == 226;
}

// Starts scripts/lib/serve-demo with bash, passing the build directory and a fresh temporary
// directory. The script's first line of output, "READY <http> <ftp> <server>", gives the three
// ports the tests use.
class DemoServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services.start(QStringLiteral("bash"),
                       {QStringLiteral(QUILLON_TEST_SOURCE_DIR "/scripts/lib/serve-demo"),
                        QStringLiteral(QUILLON_TEST_BIN_DIR), Dir.path()});
        // The wait ends when a line is ready or the script has exited. Both cases go on to the
        // READY check, which prints the script's standard error on failure.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Services.waitForReadyRead(50);
                return Services.canReadLine() || Services.state() == QProcess::NotRunning;
            },
            60000));
        // "READY 8081 2121 5000\n" splits into four fields; the last one still carries the line
        // end that readLine keeps.
        const QStringList Ready = QString::fromUtf8(Services.readLine()).split(u' ');
        ASSERT_EQ(Ready.value(0), QStringLiteral("READY"))
            << Services.readAllStandardError().toStdString();
        HttpPort = Ready.value(1).toInt();
        FtpPort = Ready.value(2).toInt();
        // trimmed() removes that line end before the port number is converted.
        ServerPort = Ready.value(3).trimmed().toUShort();
    }
    void TearDown() override
    {
        // Closing standard input is how the services are told to stop, as the last test checks;
        // the process is killed if it has not ended after 20 s.
        Services.closeWriteChannel();
        if (!Services.waitForFinished(20000))
            Services.kill();
    }

    // Members are destroyed in reverse order, so the QProcess is destroyed before the temporary
    // directory it works in is removed.
    TempDir Dir;
    QProcess Services;
    // The ports stay at 0 until SetUp reads them from the READY line.
    int HttpPort = 0;
    int FtpPort = 0;
    quint16 ServerPort = 0;
};

TEST_F(DemoServicesTest, EveryPageTheClientOpensIsServedOnLoopback)
{
    // TVOption.ini is read from the temporary directory that SetUp handed to the script, which
    // holds the settings the demo client uses.
    const TIniFile Ini(Dir.file(QStringLiteral("TVOption.ini")));
    const TInfoHosts Hosts = TInfoHosts::Load(Ini);
    // The page addresses carry hosts and ports of their own. Apply must map every one of them onto
    // the demo's single HTTP port, as the check below expects.
    const WebPortMap Ports =
        WebPortMap::Parse(Ini.ReadString(QStringLiteral("Service"), QStringLiteral("WebPorts")),
                          {Hosts.ServerHost, Hosts.ServiceWebHost});
    const TInfoViewer Viewer{QStringLiteral("0001"), 3, true};

    QStringList Addresses;
    // Collects an address for every TInfoPage value from 0 up to and including RoomBox.
    for (int Page = 0; Page <= static_cast<int>(TInfoPage::RoomBox); ++Page)
        Addresses << InfoPages::Address(static_cast<TInfoPage>(Page), Hosts, Viewer, 1);
    // These two pages are opened by the client outside InfoPages; Reg.aspx names port 81, which
    // must also be mapped to the HTTP port.
    Addresses << QStringLiteral("http://") + Hosts.ServiceWebHost +
                     QStringLiteral("/talvero/notice.htm")
              << QStringLiteral("http://%1:81/Reg.aspx").arg(Hosts.ServerHost);
    for (const char* Card : {"zhuanjia01", "zhuanjia02", "guwen", "service", "cman", "cwoman"})
        Addresses << QStringLiteral("http://127.0.0.1/expert/%1.html").arg(QLatin1String(Card));

    for (const QString& Address : Addresses) {
        // An empty address means the page's host is missing from the ini file, and the test stops
        // there.
        ASSERT_FALSE(Address.isEmpty()) << "a page's host is not set";
        const QUrl Url = Ports.Apply(QUrl(Address));
        EXPECT_EQ(Url.port(), HttpPort) << Address.toStdString();
        const TAnswer Answer = Get(Url);
        EXPECT_EQ(Answer.Status, 200) << Address.toStdString();
        EXPECT_TRUE(Answer.Type.startsWith(QStringLiteral("text/html"))) << Address.toStdString();
        // Only the first PNG source in each page is fetched. It is resolved against the page's
        // URL, so a relative "img/a.png" on /expert/guwen.html becomes /expert/img/a.png on the
        // same host and port.
        const QRegularExpressionMatch Photo =
            QRegularExpression(QStringLiteral("src=\"([^\"]+\\.png)\""))
                .match(QString::fromUtf8(Answer.Body));
        if (Photo.hasMatch()) {
            EXPECT_EQ(Get(Url.resolved(QUrl(Photo.captured(1)))).Status, 200)
                << Address.toStdString();
        }
    }

    // The music files are checked on disk in the Musics folder of the temporary directory, not
    // over HTTP.
    const QStringList Tunes =
        QDir(Dir.file(QStringLiteral("Musics"))).entryList({QStringLiteral("*.wav")}, QDir::Files);
    EXPECT_EQ(Tunes.size(), 3);
}

TEST_F(DemoServicesTest, LoginReplyLeadsToTheFtpServerAndItsUploadsComeBackOverHttp)
{
    // The probe logs in to the demo's message server; the login reply carries the FTP and web
    // settings checked below.
    ClientProbe Probe(ServerPort);
    ASSERT_TRUE(Probe.LoginAndWait(QStringLiteral("kefu01")));
    TVekAppClient& Client = Probe.Client();
    EXPECT_EQ(Client.FtpPort(), FtpPort);
    EXPECT_EQ(Client.ImageWebRoot(), QStringLiteral("http://127.0.0.1:%1/images/").arg(HttpPort));

    QTcpSocket Control;
    Control.connectToHost(Client.FtpHost(), static_cast<quint16>(Client.FtpPort()));
    ASSERT_TRUE(Control.waitForConnected(10000));
    // 220 is the greeting, 331 asks for the password, and 230 confirms the login.
    ASSERT_EQ(Ftp(Control, {}), 220);
    ASSERT_EQ(Ftp(Control, "USER " + Client.FtpUser().toUtf8()), 331);
    ASSERT_EQ(Ftp(Control, "PASS " + Client.FtpPwd().toUtf8()), 230);

    // The length 17 covers the 0x89 byte plus the 16 characters after it.
    const QByteArray Picture("\x89PNG demo picture", 17);
    // UTF-8 bytes of non-ASCII text, so the round trip checks that binary mode leaves them
    // unchanged.
    const QByteArray Shared("共享文件的内容");
    // Uploads under images/ must come back under ImageWebRoot, and uploads under ShareFiles/ under
    // FileWebRoot.
    ASSERT_TRUE(FtpStore(Control, Client.FtpRootDir() + QStringLiteral("images/a1.png"), Picture));
    ASSERT_TRUE(
        FtpStore(Control, Client.FtpRootDir() + QStringLiteral("ShareFiles/s.txt"), Shared));
    EXPECT_EQ(Get(QUrl(Client.ImageWebRoot() + QStringLiteral("a1.png"))).Body, Picture);
    EXPECT_EQ(Get(QUrl(Client.FileWebRoot() + QStringLiteral("s.txt"))).Body, Shared);
}

TEST_F(DemoServicesTest, EverythingTheDemoStartedEndsWithIt)
{
    // A 200 here proves the HTTP server was up, so a refused connection afterwards can only come
    // from the shutdown.
    const TAnswer Before = Get(QUrl(QStringLiteral("http://127.0.0.1:%1/stock/").arg(HttpPort)));
    ASSERT_EQ(Before.Status, 200);
    Services.closeWriteChannel();
    ASSERT_TRUE(Services.waitForFinished(20000));
    // Each port gets a 3 s connection attempt, and each attempt must fail once the script has
    // exited.
    for (int Port : {HttpPort, FtpPort, static_cast<int>(ServerPort)}) {
        QTcpSocket Probe;
        Probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(Port));
        EXPECT_FALSE(Probe.waitForConnected(3000)) << Port;
    }
}

} // namespace
} // namespace quillon::test
