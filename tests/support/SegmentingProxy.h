#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

namespace quillon::test {

// A loopback TCP relay that re-cuts the byte stream in both directions, so two real peers see
// their messages split over many segments or several messages merged into one segment.
//   ChunkBytes > 0: forwards at most that many bytes per write, one write per PaceMs.
//   ChunkBytes = 0: collects for PaceMs and forwards everything gathered in one write.
class SegmentingProxy : public QObject
{
    Q_OBJECT

public:
    SegmentingProxy(quint16 TargetPort, int ChunkBytes, int PaceMs, QObject* Parent = nullptr);

    quint16 Port() const { return FServer.serverPort(); }
    // Writes forwarded so far, both directions: a split run has many more writes than
    // messages, a merged run fewer.
    int WriteCount() const { return FWrites; }

private:
    struct TPipe
    {
        QTcpSocket* From = nullptr;
        QTcpSocket* To = nullptr;
        QByteArray Pending;
    };

    void Accept();
    void Pump();

    quint16 FTargetPort;
    int FChunkBytes;
    QTcpServer FServer;
    QTimer FPace;
    QList<TPipe> FPipes;
    int FWrites = 0;
};

} // namespace quillon::test
