/*
 * Starts the built dev server as a separate process and checks that its command-line options take
 * effect and that bad ones stop it. The tests work from outside the process only, through the port
 * file, raw wire clients and the server's command channel.
 */
#include "WireClient.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"

#include "net/ProtocolNumbers.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quillon::test {
namespace {

TEST(DevServerProgramTest, StartupOptionsTakeEffect)
{
    TempDir Dir;
    DevServerProcess Server({"--port-file", Dir.file("port"), "--min-version", "49", "--bot", "1",
                             "--bot-interval", "1"});
    ASSERT_TRUE(Server.Start()) << Server.Error().toStdString();
    QFile PortFile(Dir.file("port"));
    ASSERT_TRUE(PortFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(PortFile.readAll().trimmed().toUInt(), Server.Port());

    WireClient Old(Server.Port());
    ASSERT_TRUE(Old.Connect());
    // With --min-version 49 this client is refused with error 4; the command lowers the minimum at
    // run time, and the same connection then logs in.
    EXPECT_EQ(Old.Login("kehu01"), 4);
    EXPECT_EQ(Server.Command("min-version 0"), "ok min-version 0");
    EXPECT_EQ(Old.Login("kehu01"), 0);

    // The demo expert keeps room 1 alive.
    ASSERT_TRUE(Old.Enter(1));
    // Waits up to 15 seconds for the first room message after entering.
    const auto Post = Old.WaitFor(PN_RoomMes, 15000);
    ASSERT_TRUE(Post);
    EXPECT_EQ(Post->Str(u"fromuser"), "zhuanjia01");
    EXPECT_TRUE(Post->Str(u"content").contains("[face:"));
}

TEST(DevServerProgramTest, BadStartRefusesWithAReason)
{
    const std::pair<QStringList, const char*> Cases[] = {
        {{"--data", "/nonexistent/data.json"}, "cannot read"},
        {{"--port", "0", "--bot", "77"}, "--bot"},
        {{"--port", "x"}, "--port"},
    };
    for (const auto& [Args, Reason] : Cases) {
        QProcess Process;
        Process.start(DevServerProcess::Program(), Args);
        // Each bad start must end on its own within 30 seconds, with exit code 2 and the offending
        // option or reason on standard error.
        ASSERT_TRUE(Process.waitForFinished(30000)) << Args.join(' ').toStdString();
        EXPECT_EQ(Process.exitCode(), 2) << Args.join(' ').toStdString();
        const QString Err = QString::fromUtf8(Process.readAllStandardError());
        EXPECT_TRUE(Err.contains(QLatin1String(Reason))) << Err.toStdString();
    }
}

} // namespace
} // namespace quillon::test
