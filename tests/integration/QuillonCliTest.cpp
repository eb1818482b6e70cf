/*
 * Runs the built quillon-cli against a server started by DevServerProcess in SetUp, each run as a
 * separate process that reads the password from standard input. The tests check the exit code, the
 * text on standard error, and the JSON objects printed one per line on standard output. StartCli
 * and Finish are separate steps so a test can keep a long-running tail process open while other
 * runs take place; Run performs both steps at once. Finish turns each non-blank output line into a
 * QJsonObject.
 */
#include "support/DevServerProcess.h"
#include "support/SelfSignedCertificate.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

// ExitCode stays -1 when the process did not end normally, for example after a crash or after
// being killed.
struct CliRun
{
    int ExitCode = -1;
    QList<QJsonObject> Lines;
    QString Err;
};

// The built program against the built server, as a script would use them.
class QuillonCliTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Server.Start()) << Server.Error().toStdString(); }

    static QString Program()
    {
        return QDir(QStringLiteral(QUILLON_TEST_BIN_DIR)).filePath(QStringLiteral("quillon-cli"));
    }

    // A Port of 0 means the fixture's server. The CLI's own time-out is 20 s, well inside Finish's
    // 60 s wait.
    QStringList Base(const QString& User, quint16 Port = 0) const
    {
        return {"--port", QString::number(Port ? Port : Server.Port()), "--user", User, "--timeout",
                "20"};
    }

    // Standard input is written and then closed at once, so the CLI reads the password line
    // followed by end of input; an empty Stdin gives it no password.
    static void StartCli(QProcess& Process, const QStringList& Args, const QByteArray& Stdin)
    {
        Process.start(Program(), Args);
        Process.write(Stdin);
        Process.closeWriteChannel();
    }

    static CliRun Finish(QProcess& Process)
    {
        CliRun Run;
        if (!Process.waitForFinished(60000))
            Process.kill();
        Run.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
        // A line that is not valid JSON yields an empty object rather than being skipped.
        for (const QByteArray& Line : Process.readAllStandardOutput().split('\n'))
            if (!Line.trimmed().isEmpty())
                Run.Lines << QJsonDocument::fromJson(Line).object();
        Run.Err = QString::fromUtf8(Process.readAllStandardError());
        return Run;
    }

    static CliRun
    Run(const QStringList& Args, const QByteArray& Stdin = "demo123\n",
        const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        StartCli(Process, Args, Stdin);
        return Finish(Process);
    }

    DevServerProcess Server;
};

TEST_F(QuillonCliTest, SayEntersTheRoomAndSeesItsOwnMessageComeBack)
{
    // The text mixes spaces, quotes, angle brackets and a backslash. The expected echo shows that
    // spaces come back as &nbsp; and angle brackets as &lt; and &gt;, while the quotes and the
    // backslash pass through unchanged.
    const CliRun R = Run(Base("kehu01") << "say"
                                        << "1" << QStringLiteral("大家好 \"黄金\" <1/2>\\仓"));
    ASSERT_EQ(R.ExitCode, 0) << R.Err.toStdString();
    ASSERT_GE(R.Lines.size(), 2);
    EXPECT_EQ(R.Lines.first().value("event"), "enter");
    EXPECT_TRUE(R.Lines.first().value("ok").toBool());
    const QJsonObject Echo = R.Lines.last();
    EXPECT_EQ(Echo.value("event"), "message");
    EXPECT_EQ(Echo.value("fromuser"), "kehu01");
    EXPECT_EQ(Echo.value("history"), false);
    EXPECT_EQ(Echo.value("content").toString(),
              QStringLiteral("大家好&nbsp;\"黄金\"&nbsp;&lt;1/2&gt;\\仓"));
}

TEST_F(QuillonCliTest, EachFailureHasItsExitCodeAndText)
{
    // Listening on port 0 picks a free port, and closing the probe at the end of the block leaves
    // nothing listening there, so a login to that port must fail to connect.
    quint16 ClosedPort = 0;
    {
        QTcpServer Probe;
        ASSERT_TRUE(Probe.listen(QHostAddress::LocalHost, 0));
        ClosedPort = Probe.serverPort();
    }
    struct Case
    {
        QStringList Args;
        QByteArray Stdin;
        int ExitCode;
        QString ErrText;
    };
    // The exit codes group the failures: 2 for usage errors, 3 when no link is made, 4 for a
    // refused login, and 6 for a refused command after login.
    const Case Cases[] = {
        {Base("kehu01") << "login", "wrong\n", 4, QStringLiteral("用户名或密码错误！")},
        {Base("kehu04") << "login", "demo123\n", 4, QStringLiteral("errorid 6")},
        {Base("kehu01", ClosedPort) << "login", "demo123\n", 3, QStringLiteral("无法连接到服务器")},
        {Base("kehu03") << "enter"
                        << "1",
         "demo123\n", 6, QStringLiteral("黑名单")},
        {Base("kehu01") << "enter"
                        << "42",
         "demo123\n", 6, QStringLiteral("no room 42")},
        {Base("kehu01") << "talk"
                        << "kefu01"
                        << "在吗",
         "demo123\n", 6, QStringLiteral("不在线")},
        {Base("kehu01") << "fly", "demo123\n", 2, QStringLiteral("unknown command")},
        {{"login"}, "demo123\n", 2, QStringLiteral("--user")},
        {Base("kehu01") << "login", "", 2, QStringLiteral("no password")},
    };
    for (const Case& C : Cases) {
        const CliRun R = Run(C.Args, C.Stdin);
        const std::string Label = C.Args.join(' ').toStdString();
        EXPECT_EQ(R.ExitCode, C.ExitCode) << Label << "\n" << R.Err.toStdString();
        EXPECT_TRUE(R.Err.contains(C.ErrText)) << Label << "\n" << R.Err.toStdString();
    }
}

// The server program behind TLS: a pinned or trusted certificate logs in, anything else ends
// the run with the reason, and so does a server that speaks in clear.
TEST_F(QuillonCliTest, TlsLinkLogsInOnlyWithACertificateThatPassesItsCheck)
{
    // A second server is started behind TLS with a freshly made certificate; the fixture's plain
    // server stays up for the last case.
    const SelfSignedCertificate Cert;
    ASSERT_TRUE(Cert.Valid()) << Cert.Error().toStdString();
    DevServerProcess TlsServer({"--tls", Cert.CertificateFile(), Cert.KeyFile()});
    ASSERT_TRUE(TlsServer.Start()) << TlsServer.Error().toStdString();
    const QStringList Tls = Base("kehu01", TlsServer.Port());
    // The pinned fingerprint and the CA file both succeed. A bare --tls with no trust source, or a
    // pin that differs from the certificate's fingerprint, ends with exit code 3. The last case
    // requests TLS from the plain server with a 3 s time-out and also ends with 3.
    const struct
    {
        QStringList Args;
        int ExitCode;
        QString ErrText;
    } Cases[] = {
        {QStringList(Tls) << "--pin" << Cert.Fingerprint() << "login", 0, {}},
        {QStringList(Tls) << "--tls"
                          << "--ca-file" << Cert.CertificateFile() << "login",
         0,
         {}},
        {QStringList(Tls) << "--tls"
                          << "login",
         3, QStringLiteral("证书未通过验证")},
        {QStringList(Tls) << "--pin" << QString(64, QLatin1Char('0')) << "login", 3,
         QStringLiteral("指纹")},
        {Base("kehu01") << "--tls"
                        << "--timeout"
                        << "3"
                        << "login",
         3, QStringLiteral("没有应答加密握手")},
    };
    for (const auto& C : Cases) {
        const CliRun R = Run(C.Args);
        const std::string Label = C.Args.join(' ').toStdString();
        EXPECT_EQ(R.ExitCode, C.ExitCode) << Label << "\n" << R.Err.toStdString();
        EXPECT_TRUE(R.Err.contains(C.ErrText)) << Label << "\n" << R.Err.toStdString();
        if (!C.ErrText.isEmpty()) { // the refusal is told once, not once per layer
            EXPECT_EQ(R.Err.count(QStringLiteral("已拒绝连接")), 1) << Label << "\n"
                                                                    << R.Err.toStdString();
        }
    }
}

TEST_F(QuillonCliTest, ContactsRoomsAndTalkPrintOneJsonLineEach)
{
    // The sample data yields three contacts for kehu01 and three rooms for kefu01.
    CliRun R = Run(Base("kehu01") << "contacts");
    ASSERT_EQ(R.ExitCode, 0) << R.Err.toStdString();
    ASSERT_EQ(R.Lines.size(), 3);
    EXPECT_EQ(R.Lines[0].value("nickname"), QStringLiteral("客服小美"));

    R = Run(Base("kefu01") << "rooms");
    ASSERT_EQ(R.ExitCode, 0) << R.Err.toStdString();
    ASSERT_EQ(R.Lines.size(), 3);
    EXPECT_EQ(R.Lines[2].value("roomname"), QStringLiteral("【白金】X 专家团内参"));

    // The staff tail must print its first line before the talk is sent, so that it is connected
    // when the message goes out.
    QProcess Staff;
    StartCli(Staff, Base("kefu01") << "tail", "demo123\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Staff.canReadLine(); }, 30000));
    R = Run(Base("kehu01") << "talk"
                           << "kefu01" << QStringLiteral("第一行\n第二行"));
    ASSERT_EQ(R.ExitCode, 0) << R.Err.toStdString();
    const QString Echo = R.Lines.last().value("content").toString();
    // The embedded newline comes back as "&nbsp;<br>" between the two lines.
    EXPECT_TRUE(Echo.startsWith(QStringLiteral("第一行&nbsp;<br>"))) << Echo.toStdString();
    EXPECT_TRUE(Echo.endsWith(QStringLiteral("第二行"))) << Echo.toStdString();
    Staff.terminate(); // an interrupt ends a tail run cleanly
    const CliRun Tail = Finish(Staff);
    EXPECT_EQ(Tail.ExitCode, 0);
    bool SawTalk = false;
    // Every line of the tail's output is scanned, because other events may come before the talk.
    for (const QJsonObject& Line : Tail.Lines)
        SawTalk = SawTalk || (Line.value("event") == "talk" && Line.value("fromuser") == "kehu01");
    EXPECT_TRUE(SawTalk);
}

TEST_F(QuillonCliTest, RoomPasswordTravelsOffTheCommandLine)
{
    // The room password reaches the CLI in two ways: through the QUILLON_ROOM_PASSWORD variable,
    // or as the second line of standard input with --room-password-stdin. Both runs must enter
    // room 2.
    QProcessEnvironment WithVariable = QProcessEnvironment::systemEnvironment();
    WithVariable.insert("QUILLON_ROOM_PASSWORD", "room123");
    QProcessEnvironment Without = QProcessEnvironment::systemEnvironment();
    Without.remove("QUILLON_ROOM_PASSWORD");
    const std::pair<CliRun, const char*> Runs[] = {
        {Run(Base("kehu01") << "enter"
                            << "2",
             "demo123\n", WithVariable),
         "environment"},
        {Run(Base("kehu01") << "--room-password-stdin"
                            << "enter"
                            << "2",
             "demo123\nroom123\n", Without),
         "standard input"},
    };
    for (const auto& [R, Way] : Runs) {
        ASSERT_EQ(R.ExitCode, 0) << Way << "\n" << R.Err.toStdString();
        EXPECT_TRUE(R.Lines.first().value("ok").toBool()) << Way;
    }
    // With neither source provided, entering room 2 is refused with exit code 6.
    const CliRun Wrong = Run(Base("kehu01") << "enter"
                                            << "2",
                             "demo123\n", Without);
    EXPECT_EQ(Wrong.ExitCode, 6) << Wrong.Err.toStdString();
}

// Escape sequences another member sends (retitle the window, clear the screen) arrive as
// plain text; the rest of the terminal-control set is covered where the text is cleaned.
TEST_F(QuillonCliTest, ServerTextReachesTheTerminalWithoutControlCharacters)
{
    // The expected echo keeps every printable character but drops the ESC (0x1b) and BEL (0x07)
    // bytes, so the sequences can no longer take effect on the terminal.
    const CliRun R = Run(Base("kehu01") << "say"
                                        << "1" << QStringLiteral("涨\x1b]0;owned\x07停\x1b[2J!"));
    ASSERT_EQ(R.ExitCode, 0) << R.Err.toStdString();
    EXPECT_EQ(R.Lines.last().value("content").toString(), QStringLiteral("涨]0;owned停[2J!"));
}

TEST_F(QuillonCliTest, TailEndsWithLinkLostWhenTheServerLetsGo)
{
    // Each server command must end a tail that is sitting in room 1 with exit code 5; each command
    // gets a fresh tail.
    for (const QString& Command :
         {QStringLiteral("drop kehu02"), QStringLiteral("force kehu02 维护中")}) {
        QProcess Tail;
        StartCli(Tail,
                 Base("kehu02") << "tail"
                                << "1",
                 "demo123\n");
        bool Entered = false;
        QByteArray Seen;
        // Output accumulates across polls until a "members" event shows that the room has been
        // entered, so the server command is sent only to a client that is inside the room.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Seen += Tail.readAllStandardOutput();
                Entered = Seen.contains("\"event\":\"members\"");
                return Entered;
            },
            30000));
        // DevServerProcess::Command returns the server's reply, which is expected to begin with
        // "ok".
        EXPECT_TRUE(Server.Command(Command).startsWith("ok")) << Command.toStdString();
        const CliRun R = Finish(Tail);
        EXPECT_EQ(R.ExitCode, 5) << Command.toStdString() << "\n" << R.Err.toStdString();
    }
}

} // namespace
} // namespace quillon::test
