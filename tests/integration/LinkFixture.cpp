/*
 * Runs TDevServer inside the test process on a loopback port, loaded with the sample data, and
 * creates ClientProbe clients that connect to it. SetUp starts the server on the default code
 * page. A test may call StartServer again to replace it, and the code page stored there is handed
 * to every client NewClient makes afterwards. LoggedIn and InRoom build on NewClient: when a wait
 * fails they record the failure and return null. The fixture owns every client in FClients, so the
 * references it hands out stay valid until the test ends.
 */
#include "LinkFixture.h"

#include <QLoggingCategory>

namespace quillon::test {

void LinkFixture::SetUp()
{
    // The client's trace of every received envelope would bury the test report.
    QLoggingCategory::setFilterRules(QStringLiteral("quillon.debug=false"));
    // An ASSERT that fails in SetUp stops the test before its body runs, so no test runs without a
    // listening server.
    ASSERT_TRUE(StartServer());
}

bool LinkFixture::StartServer(const QByteArray& CodePage)
{
    QString Error;
    // The sample data is loaded again on every start, so a replacement server begins from the same
    // accounts as the first one.
    auto Data = TDevData::LoadFromFile(
        QStringLiteral(QUILLON_TEST_SOURCE_DIR "/devserver/sample-data.json"), Error);
    if (!Data) {
        ADD_FAILURE() << Error.toStdString();
        return false;
    }
    // Assigning to Server destroys the previous server, which closes its listening port.
    Server = std::make_unique<TDevServer>(std::move(*Data));
    // An empty code page leaves the server's default in place, and clients then get an empty code
    // page too.
    if (!CodePage.isEmpty())
        Server->SetCodePage(CodePage);
    FCodePage = CodePage;
    // Port 0 lets the system choose a free port; Server->Port() reports it afterwards, and
    // NewClient connects there.
    if (!Server->Listen(QHostAddress::LocalHost, 0, Error)) {
        ADD_FAILURE() << Error.toStdString();
        return false;
    }
    return true;
}

ClientProbe& LinkFixture::NewClient(quint16 Port)
{
    // A Port of 0 means the current server's port. Each client is held by unique_ptr, so its
    // address stays fixed when the vector grows.
    FClients.push_back(std::make_unique<ClientProbe>(Port ? Port : Server->Port(),
                                                     QString::fromLatin1(FCodePage)));
    return *FClients.back();
}

ClientProbe* LinkFixture::LoggedIn(const QString& UserId)
{
    ClientProbe& Client = NewClient();
    if (!Client.LoginAndWait(UserId)) {
        ADD_FAILURE() << "login as " << UserId.toStdString() << " failed";
        return nullptr;
    }
    return &Client;
}

ClientProbe* LinkFixture::InRoom(const QString& UserId, int RoomID)
{
    ClientProbe* Client = LoggedIn(UserId);
    // A null Client means LoggedIn has already recorded the failure, so EnterRoom is not tried and
    // null is passed on.
    if (Client && !Client->EnterRoom(RoomID)) {
        ADD_FAILURE() << UserId.toStdString() << " did not enter room " << RoomID;
        return nullptr;
    }
    return Client;
}

} // namespace quillon::test
