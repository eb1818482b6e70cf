/*
 * Runs a TDevServer with the sample data on a free loopback port for each test and hands out
 * WireClient connections to it. Connect opens a client and logs it in when given a user; Member
 * builds on Connect and then enters a room.
 */
#include "DevServerFixture.h"

#include "net/ProtocolNumbers.h"

namespace quillon::test {

void DevServerFixture::SetUp()
{
    QString Error;
    auto Data = TDevData::LoadFromFile(
        QStringLiteral(QUILLON_TEST_SOURCE_DIR "/devserver/sample-data.json"), Error);
    ASSERT_TRUE(Data) << Error.toStdString();
    Server = std::make_unique<TDevServer>(std::move(*Data));
    // Port 0 lets the system pick a free port, which Port() then reports to the clients.
    ASSERT_TRUE(Server->Listen(QHostAddress::LocalHost, 0, Error)) << Error.toStdString();
}

WireClient& DevServerFixture::Connect(const QString& UserId)
{
    // Clients are held by pointer in FClients, so references handed out earlier stay valid as the
    // vector grows, and every client lives until the fixture is destroyed.
    FClients.push_back(std::make_unique<WireClient>(Server->Port()));
    WireClient& Client = *FClients.back();
    EXPECT_TRUE(Client.Connect());
    if (!UserId.isEmpty()) {
        EXPECT_EQ(Client.Login(UserId), 0) << UserId.toStdString();
    }
    return Client;
}

WireClient& DevServerFixture::Member(const QString& UserId, int RoomID, const QString& Password)
{
    WireClient& Client = Connect(UserId);
    EXPECT_TRUE(Client.Enter(RoomID, QStringLiteral("D01"), Password)) << UserId.toStdString();
    Client.Discard();
    return Client;
}

} // namespace quillon::test
