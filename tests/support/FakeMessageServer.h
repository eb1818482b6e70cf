#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace quillon::test {

// A message server stand-in on 127.0.0.1 for transport and client tests. It speaks only the
// framing: it records every zero-terminated frame it receives (raw bytes, without the zero)
// and sends whatever bytes a test gives it, so a test can split, merge or corrupt the
// stream, close the link or simply stay silent. Encoding and envelopes are the test's
// business (TAnsiCodec, PackProtocolData).
class FakeMessageServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeMessageServer(QObject* Parent = nullptr);

    // Listens on 127.0.0.1 at a free port; false if that fails.
    bool Listen();
    quint16 Port() const { return FServer.serverPort(); }
    void StopListening() { FServer.close(); }

    int ConnectionCount() const { return FConnectionCount; }
    bool HasClient() const;
    QList<QByteArray> Frames() const { return FFrames; }
    void ClearFrames() { FFrames.clear(); }

    // Generous waits that keep the event loop running.
    bool WaitForConnection(int Count = 1, int TimeoutMs = 15000);
    bool WaitForFrames(qsizetype Count, int TimeoutMs = 15000);
    bool WaitForClientGone(int TimeoutMs = 15000);

    // To the most recent connection; SendRaw writes and flushes the bytes as given.
    void SendRaw(const QByteArray& Bytes);
    void SendFrame(const QByteArray& Bytes) { SendRaw(Bytes + QByteArray(1, '\0')); }
    void CloseClient();

Q_SIGNALS:
    void FrameReceived(const QByteArray& Frame);

private:
    void OnNewConnection();
    void OnReadable();

    QTcpServer FServer;
    QPointer<QTcpSocket> FClient;
    QByteArray FPending;
    QList<QByteArray> FFrames;
    int FConnectionCount = 0;
};

} // namespace quillon::test
