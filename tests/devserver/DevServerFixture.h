#pragma once

#include "WireClient.h"
#include "devserver/TDevServer.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace quillon::test {

// The loopback server with the shipped sample data, running in the test's own event loop.
class DevServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;

    // A connected raw client; logged in as UserId unless it is empty.
    WireClient& Connect(const QString& UserId = {});
    // A logged-in client that has entered the room.
    WireClient& Member(const QString& UserId, int RoomID, const QString& Password = {});

    std::unique_ptr<TDevServer> Server;

private:
    std::vector<std::unique_ptr<WireClient>> FClients;
};

} // namespace quillon::test
