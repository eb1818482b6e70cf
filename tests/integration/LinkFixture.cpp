#include "LinkFixture.h"

#include <QLoggingCategory>

namespace quillon::test {

void LinkFixture::SetUp()
{
    // The client's trace of every received envelope would bury the test report.
    QLoggingCategory::setFilterRules(QStringLiteral("quillon.debug=false"));
    QString Error;
    auto Data = TDevData::LoadFromFile(
        QStringLiteral(QUILLON_TEST_SOURCE_DIR "/devserver/sample-data.json"), Error);
    ASSERT_TRUE(Data) << Error.toStdString();
    Server = std::make_unique<TDevServer>(std::move(*Data));
    ASSERT_TRUE(Server->Listen(QHostAddress::LocalHost, 0, Error)) << Error.toStdString();
}

ClientProbe& LinkFixture::NewClient(quint16 Port)
{
    FClients.push_back(std::make_unique<ClientProbe>(Port ? Port : Server->Port()));
    return *FClients.back();
}

ClientProbe& LinkFixture::LoggedIn(const QString& UserId)
{
    ClientProbe& Client = NewClient();
    EXPECT_TRUE(Client.LoginAndWait(UserId)) << UserId.toStdString();
    return Client;
}

ClientProbe& LinkFixture::InRoom(const QString& UserId, int RoomID)
{
    ClientProbe& Client = LoggedIn(UserId);
    EXPECT_TRUE(Client.EnterRoom(RoomID)) << UserId.toStdString();
    return Client;
}

} // namespace quillon::test
