/*
 * Relays loopback TCP between each accepted client and a fresh connection to the target port,
 * driven by a timer-paced pump. Each connection pair yields two pipes, one per direction, which
 * buffer what was read until the pace timer forwards it. A disconnect on either side closes both.
 */
#include "SegmentingProxy.h"

#include <QTcpSocket>

namespace quillon::test {

SegmentingProxy::SegmentingProxy(quint16 TargetPort, int ChunkBytes, int PaceMs, QObject* Parent)
    : QObject(Parent), FTargetPort(TargetPort), FChunkBytes(ChunkBytes)
{
    FServer.listen(QHostAddress::LocalHost, 0);
    connect(&FServer, &QTcpServer::newConnection, this, &SegmentingProxy::Accept);
    FPace.setInterval(PaceMs);
    connect(&FPace, &QTimer::timeout, this, &SegmentingProxy::Pump);
    FPace.start();
}

void SegmentingProxy::Accept()
{
    while (QTcpSocket* Client = FServer.nextPendingConnection()) {
        Client->setParent(this);
        auto* Upstream = new QTcpSocket(this);
        // Without this, the kernel would coalesce our small writes and undo the splitting.
        Client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Upstream->connectToHost(QHostAddress::LocalHost, FTargetPort);
        FPipes.append({Client, Upstream, {}});
        FPipes.append({Upstream, Client, {}});
        // Each connect uses the other socket as context, so the slot goes away when that socket is
        // destroyed.
        const auto CloseBoth = [Client, Upstream] {
            Client->disconnectFromHost();
            Upstream->disconnectFromHost();
        };
        connect(Client, &QTcpSocket::disconnected, Upstream, CloseBoth);
        connect(Upstream, &QTcpSocket::disconnected, Client, CloseBoth);
    }
}

void SegmentingProxy::Pump()
{
    for (TPipe& Pipe : FPipes) {
        Pipe.Pending += Pipe.From->readAll();
        // Bytes are still read while the receiver is not connected, for example while the upstream
        // connection is being made, and they wait in Pending.
        if (Pipe.Pending.isEmpty() || Pipe.To->state() != QAbstractSocket::ConnectedState)
            continue;
        // With ChunkBytes 4 and 10 bytes pending, successive ticks write 4, then 4, then 2.
        const qsizetype Count = FChunkBytes > 0 ? qMin<qsizetype>(FChunkBytes, Pipe.Pending.size())
                                                : Pipe.Pending.size();
        Pipe.To->write(Pipe.Pending.left(Count));
        Pipe.To->flush();
        Pipe.Pending.remove(0, Count);
        ++FWrites;
    }
}

} // namespace quillon::test
