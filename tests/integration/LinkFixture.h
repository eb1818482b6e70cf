#pragma once

#include "ClientProbe.h"
#include "devserver/TDevServer.h"
#include "support/Wait.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quillon::test {

// The loopback server with its sample data in the test's event loop, and real clients.
// The helpers that wait return null when the wait failed (and record why), so a test ASSERTs on
// them and stops at the first failure instead of running every later wait to its time-out.
class LinkFixture : public ::testing::Test
{
protected:
    // Starts the server on the default code page.
    void SetUp() override;
    // Replaces the server with one speaking CodePage; later clients speak it too.
    [[nodiscard]] bool StartServer(const QByteArray& CodePage = {});
    ClientProbe& NewClient(quint16 Port = 0);
    // A client logged in as UserId whose contact list has arrived.
    [[nodiscard]] ClientProbe* LoggedIn(const QString& UserId);
    // A logged-in client that has entered the room.
    [[nodiscard]] ClientProbe* InRoom(const QString& UserId, int RoomID);

    std::unique_ptr<TDevServer> Server;

private:
    QByteArray FCodePage;
    std::vector<std::unique_ptr<ClientProbe>> FClients;
};

} // namespace quillon::test
