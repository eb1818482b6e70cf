/*
 * Wraps one accepted socket. ReadAvailable cuts incoming bytes into frames, decodes each with the
 * shared code page and raises EnvelopeReceived, while Send encodes and frames replies.
 * FClosedSignalled makes Closed fire once, whether the peer hangs up or Abort is called.
 */
#include "devserver/TDevSession.h"

#include "net/ProtocolData.h"
#include "net/TAnsiCodec.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
// Nothing a client legitimately sends comes near this; a peer that streams without a zero
// byte is cut off instead of filling the server's memory.
constexpr qsizetype MaxClientFrameBytes = 4 * 1024 * 1024;
} // namespace

TDevSession::TDevSession(QTcpSocket* Socket, const TAnsiCodec& Codec, QObject* Parent)
    : QObject(Parent), FSocket(Socket), FCodec(Codec), FFrames(MaxClientFrameBytes)
{
    // Reparenting makes the socket go away with the session.
    FSocket->setParent(this);
    connect(FSocket, &QTcpSocket::readyRead, this, &TDevSession::ReadAvailable);
    connect(FSocket, &QTcpSocket::disconnected, this, [this] {
        if (FClosedSignalled)
            return;
        FClosedSignalled = true;
        Q_EMIT Closed(this);
    });
}

QString TDevSession::PeerText() const
{
    return QStringLiteral("%1:%2").arg(FSocket->peerAddress().toString()).arg(FSocket->peerPort());
}

quint16 TDevSession::PeerPort() const
{
    return FSocket->peerPort();
}

bool TDevSession::IsLoopbackPeer() const
{
    return FSocket->peerAddress().isLoopback();
}

void TDevSession::Send(int Protocol, const QString& Inner)
{
    // Replies to a muted or disconnected session are dropped without error.
    if (FMuted || FSocket->state() != QAbstractSocket::ConnectedState)
        return;
    const QString Envelope = PackProtocolData(Protocol, Inner);
    Q_EMIT Traffic(QStringLiteral("send"), Envelope);
    FSocket->write(MakeFrame(FCodec.Encode(Envelope)));
}

void TDevSession::CloseSoon(int DelayMs)
{
    // This is set at once so SessionsOf skips the session and ReadAvailable stops dispatching. The
    // delay lets queued writes reach the peer.
    FClosing = true;
    QTimer::singleShot(DelayMs, this, [this] { FSocket->disconnectFromHost(); });
}

void TDevSession::Abort()
{
    FSocket->abort();
    if (!FClosedSignalled) {
        FClosedSignalled = true;
        Q_EMIT Closed(this);
    }
}

void TDevSession::ReadAvailable()
{
    QList<QByteArray> Frames;
    // Frames completed before an overflow are still dispatched, and the session aborts only after
    // them.
    const bool Ok = FFrames.Append(FSocket->readAll(), Frames);
    for (const QByteArray& Frame : Frames) {
        // A handler may start a forced log-off mid-batch, and the frames after it are then
        // discarded.
        if (FClosing)
            return;
        const QString Text = FCodec.Decode(Frame);
        Q_EMIT Traffic(QStringLiteral("recv"), Text);
        Q_EMIT EnvelopeReceived(this, Text);
    }
    if (!Ok) {
        Q_EMIT Traffic(QStringLiteral("drop"), QStringLiteral("frame too large, closing"));
        Abort();
    }
}
