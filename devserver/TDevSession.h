#pragma once

#include "net/TFrameBuffer.h"

#include <QObject>
#include <QString>

class QTcpSocket;
class TAnsiCodec;

// One client connection of the loopback server: cuts the byte stream into envelope texts and
// writes envelopes back with the same code page and zero-byte framing the client uses.
class TDevSession : public QObject
{
    Q_OBJECT

public:
    TDevSession(QTcpSocket* Socket, const TAnsiCodec& Codec, QObject* Parent = nullptr);

    // The account this connection logged in as; empty until a login succeeded.
    QString UserId() const { return FUserId; }
    void SetUserId(const QString& Value) { FUserId = Value; }
    bool IsLoggedIn() const { return !FUserId.isEmpty(); }

    // A muted session reads but never answers: the "server went silent" case.
    void SetMuted(bool Value) { FMuted = Value; }
    // After a forced log-off the connection only waits to be closed.
    bool IsClosing() const { return FClosing; }

    QString PeerText() const;
    quint16 PeerPort() const;
    bool IsLoopbackPeer() const;

    void Send(int Protocol, const QString& Inner);
    // Lets what is queued reach the peer, then closes.
    void CloseSoon(int DelayMs);
    void Abort();

Q_SIGNALS:
    void EnvelopeReceived(TDevSession* Session, const QString& Text);
    void Closed(TDevSession* Session);
    void Traffic(const QString& Direction, const QString& Text);

private:
    void ReadAvailable();

    QTcpSocket* FSocket;
    const TAnsiCodec& FCodec;
    TFrameBuffer FFrames;
    QString FUserId;
    bool FMuted = false;
    bool FClosing = false;
    bool FClosedSignalled = false;
};
