// The program the user starts, not a test main: started the way CI and the demo start it
// (as root there), without the web-engine flags the test mains set, against the loopback
// server, logged in, receiving a talk message and showing its start page.
#include "support/DevServerProcess.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quillon::test {
namespace {

constexpr int StartUpMs = 120000;

QString BuiltProgram(const char* Name)
{
    return QDir(QStringLiteral(QUILLON_TEST_BIN_DIR)).filePath(QLatin1String(Name));
}

// The form older versions kept a remembered password in; the program moves it out of
// Local.ini, and the login form shows it.
QString Scrambled(const QString& Password, const QString& Key)
{
    int X = 0;
    for (QChar C : Key)
        X ^= C.unicode();
    QString Out;
    for (QChar C : Password)
        Out += QStringLiteral("%1").arg(C.unicode() ^ X, 2, 16, QLatin1Char('0')).toUpper();
    return Out;
}

// One line of quillon-cli: guwen01 says Text to kehu01; true once the server took it.
bool TalkToCustomer(quint16 Port, const QString& Text)
{
    QProcess Cli;
    Cli.start(BuiltProgram("quillon-cli"), {"--port", QString::number(Port), "--user", "guwen01",
                                            "--timeout", "20", "talk", "kehu01", Text});
    Cli.write("demo123\n");
    Cli.closeWriteChannel();
    if (!Cli.waitForFinished(60000)) {
        Cli.kill();
        Cli.waitForFinished();
        return false;
    }
    return Cli.exitStatus() == QProcess::NormalExit && Cli.exitCode() == 0;
}

TEST(ProgramTest, ShowsItsWebPagesAndKeepsRunningWhereTheEngineMayNotSandbox)
{
    TempDir Dir;
    Dir.write(QStringLiteral("web/index.html"), "<html><body>stock portal</body></html>");
    Dir.write(QStringLiteral("web/expert/guwen.html"), "<html><body><img id='exp'></body></html>");
    Dir.write(QStringLiteral("web/talvero/notice.htm"), "<html><body>notice</body></html>");
    LocalHttpServer Web(Dir.file(QStringLiteral("web")));
    const QString WebHost = QStringLiteral("127.0.0.1:%1").arg(Web.port());
    DevServerProcess Server({"--setting", "ftphost=" + WebHost});
    ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();

    const QString Key = QStringLiteral("demokeyab");
    Dir.write(
        QStringLiteral("data/TVOption.ini"),
        QStringLiteral("[Server]\nHost=127.0.0.1\nPort=%1\n[Security]\nPasswordScrambleKey=%2\n"
                       "[Sites]\nStockSiteHost=%3\n[Service]\nWebHost=%3\n")
            .arg(Server.Port())
            .arg(Key, WebHost)
            .toUtf8());
    Dir.write(QStringLiteral("data/Local.ini"),
              QStringLiteral("[Login]\nUser=kehu01\nPwd=%1\nStart=1\n")
                  .arg(Scrambled(QStringLiteral("demo123"), Key))
                  .toUtf8());

    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    Environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    Environment.insert(QStringLiteral("QUILLON_DATA_DIR"), Dir.file(QStringLiteral("data")));
    QProcess Program;
    Program.setProcessEnvironment(Environment);
    Program.start(BuiltProgram("quillon"), {QStringLiteral("--login")});
    ASSERT_TRUE(Program.waitForStarted());
    const auto Running = [&] { return Program.state() == QProcess::Running; };
    const auto Fetched = [&](const char* Request) {
        return Web.requests().contains(QLatin1String(Request));
    };

    // The start page ("股票大世界") and the notice bar come up right after the login.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Running() || Fetched("GET /"); }, StartUpMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Running() || Fetched("GET /talvero/notice.htm"); },
                                StartUpMs));
    ASSERT_TRUE(Running()) << Program.readAllStandardError().toStdString();

    // A talk message opens the talk window, whose contact card is a web page of its own.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return TalkToCustomer(Server.Port(), QStringLiteral("您好")); }, StartUpMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Running() || Fetched("GET /expert/guwen.html"); },
                                StartUpMs));
    QTest::qWait(2000);
    ASSERT_TRUE(Running()) << Program.readAllStandardError().toStdString();

    Program.terminate();
    if (!Program.waitForFinished(30000)) {
        Program.kill();
        Program.waitForFinished();
    }
    const QString Log = QString::fromUtf8(Program.readAllStandardError());
    if (geteuid() == 0) {
        EXPECT_EQ(Log.count(QStringLiteral("without its sandbox")), 1) << Log.toStdString();
    }
}

} // namespace
} // namespace quillon::test
