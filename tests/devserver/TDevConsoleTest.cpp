/*
 * Drives a TDevConsole bound to the fixture's server and checks each command's reply text and its
 * effect on connected clients, and that bad input only yields an error.
 */
#include "DevServerFixture.h"

#include "devserver/TDevConsole.h"
#include "net/ProtocolNumbers.h"

#include <QSignalSpy>

namespace quillon::test {
namespace {

class TDevConsoleTest : public DevServerFixture
{
};

TEST_F(TDevConsoleTest, CommandsChangeWhatClientsGet)
{
    TDevConsole Console(*Server);
    // Replies give account ids in lower case, as unbar KEHU02 shows.
    EXPECT_EQ(Console.Execute("bar kehu02"), QStringLiteral("ok barred kehu02"));
    EXPECT_EQ(Connect().Login("kehu02"), 6);
    EXPECT_EQ(Console.Execute("unbar KEHU02"), QStringLiteral("ok unbarred kehu02"));
    EXPECT_EQ(Console.Execute("min-version 49"), QStringLiteral("ok min-version 49"));
    EXPECT_EQ(Connect().Login("kehu02"), 4);
    // Restoring the minimum lets the logins that follow succeed.
    Console.Execute("min-version 0");

    WireClient& Victim = Connect("kehu02");
    // Everything after the user id forms the reason, spaces included; the reply ends with the
    // number of connections affected.
    EXPECT_EQ(Console.Execute("force kehu02 系统 维护"), QStringLiteral("ok forced 1"));
    const auto Forced = Victim.WaitFor(PN_DisConnectUser);
    ASSERT_TRUE(Forced);
    EXPECT_EQ(Forced->Str(u"reason"), QStringLiteral("系统 维护"));

    WireClient& Quiet = Connect("kehu01");
    // While silent, the server answers nothing, not even a heartbeat.
    EXPECT_EQ(Console.Execute("silent on"), QStringLiteral("ok silent on"));
    Quiet.Send(PN_Heartbeat, WireClient::Obj({{"userid", "kehu01"}}));
    EXPECT_FALSE(Quiet.Hears(PN_Heartbeat, 500));
    Console.Execute("silent off");
    Quiet.Send(PN_Heartbeat, WireClient::Obj({{"userid", "kehu01"}}));
    EXPECT_TRUE(Quiet.WaitFor(PN_Heartbeat));

    EXPECT_EQ(Console.Execute("drop kehu01"), QStringLiteral("ok dropped 1"));
    EXPECT_TRUE(Quiet.WaitClosed());
}

TEST_F(TDevConsoleTest, MalformedCommandsAreRejected)
{
    TDevConsole Console(*Server);
    // QSignalSpy counts QuitRequested emissions: none for the bad lines, exactly one for quit.
    QSignalSpy Quit(&Console, &TDevConsole::QuitRequested);
    for (const char* Line :
         {"silent maybe", "min-version x", "force kehu01", "bar nobody", "hello"})
        EXPECT_TRUE(Console.Execute(Line).startsWith("error")) << Line;
    EXPECT_EQ(Quit.count(), 0);
    EXPECT_EQ(Console.Execute("quit"), QStringLiteral("ok quit"));
    EXPECT_EQ(Quit.count(), 1);
}

} // namespace
} // namespace quillon::test
