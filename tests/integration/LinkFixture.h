#pragma once

#include "ClientProbe.h"
#include "devserver/TDevServer.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quillon::test {

// The loopback server with its sample data in the test's event loop, and real clients.
class LinkFixture : public ::testing::Test
{
protected:
    static constexpr int WaitMs = 15000;

    void SetUp() override;
    ClientProbe& NewClient(quint16 Port = 0);
    // A client logged in as UserId whose contact list has arrived.
    ClientProbe& LoggedIn(const QString& UserId);
    // A logged-in client that has entered the room.
    ClientProbe& InRoom(const QString& UserId, int RoomID);

    std::unique_ptr<TDevServer> Server;

private:
    std::vector<std::unique_ptr<ClientProbe>> FClients;
};

} // namespace quillon::test
