/*
 * Accepts loopback connections and treats only the newest one as the client. Its bytes gather in
 * FPending and are cut into frames at each zero byte, and each frame goes to FFrames and to
 * FrameReceived. The waits spin the event loop until the counts or the connection state change.
 */
#include "FakeMessageServer.h"

#include <QTest>

namespace quillon::test {

FakeMessageServer::FakeMessageServer(QObject* Parent) : QObject(Parent)
{
    connect(&FServer, &QTcpServer::newConnection, this, &FakeMessageServer::OnNewConnection);
}

bool FakeMessageServer::Listen()
{
    return FServer.listen(QHostAddress::LocalHost, 0);
}

bool FakeMessageServer::HasClient() const
{
    return FClient && FClient->state() == QAbstractSocket::ConnectedState;
}

void FakeMessageServer::OnNewConnection()
{
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        ++FConnectionCount;
        // Cuts the old client off so only the newest one feeds frames, and FPending is cleared so
        // a half frame from the old client is not glued to the new stream.
        if (FClient)
            FClient->disconnect(this);
        FClient = socket;
        FPending.clear();
        connect(socket, &QTcpSocket::readyRead, this, &FakeMessageServer::OnReadable);
        // Deleting the socket on disconnect clears FClient, which is a QPointer, so HasClient
        // turns false.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeMessageServer::OnReadable()
{
    if (!FClient)
        return;
    FPending.append(FClient->readAll());
    qsizetype zero;
    // The bytes "ab", zero, "c" give the frame "ab" and leave "c" pending, and two zeros in a row
    // give two empty frames.
    while ((zero = FPending.indexOf('\0')) >= 0) {
        const QByteArray frame = FPending.left(zero);
        FPending.remove(0, zero + 1);
        FFrames.append(frame);
        Q_EMIT FrameReceived(frame);
    }
}

bool FakeMessageServer::WaitForConnection(int Count, int TimeoutMs)
{
    return QTest::qWaitFor([&] { return FConnectionCount >= Count && HasClient(); }, TimeoutMs);
}

bool FakeMessageServer::WaitForFrames(qsizetype Count, int TimeoutMs)
{
    return QTest::qWaitFor([&] { return FFrames.size() >= Count; }, TimeoutMs);
}

bool FakeMessageServer::WaitForClientGone(int TimeoutMs)
{
    return QTest::qWaitFor([&] { return !HasClient(); }, TimeoutMs);
}

void FakeMessageServer::SendRaw(const QByteArray& Bytes)
{
    if (!FClient)
        return;
    FClient->write(Bytes);
    FClient->flush();
}

void FakeMessageServer::CloseClient()
{
    if (FClient)
        FClient->disconnectFromHost();
}

} // namespace quillon::test
