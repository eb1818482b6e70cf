#include "TVekClient.h"

#include "net/NetLogging.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <utility>

TVekClient::TVekClient(QObject* Parent) : QObject(Parent), FCodec(std::make_unique<TAnsiCodec>())
{
    FSendTimer.setSingleShot(true);
    FSendTimer.setInterval(DefaultSendIntervalMs);
    connect(&FSendTimer, &QTimer::timeout, this, &TVekClient::SendStep);
    FDueTimer.setSingleShot(true);
    connect(&FDueTimer, &QTimer::timeout, this, &TVekClient::SendStep);
    FFlushTimer.setSingleShot(true);
    connect(&FFlushTimer, &QTimer::timeout, this, &TVekClient::EndFlush);
    FHandshakeTimer.setSingleShot(true);
    connect(&FHandshakeTimer, &QTimer::timeout, this,
            [this] { Refuse(LinkSecurity::NoTlsAnswerText()); });
    FClock.start();
}

TVekClient::~TVekClient()
{
    DisConnect();
    ClearAllData();
}

void TVekClient::SetCodePage(const QByteArray& CodePage)
{
    if (CodePage != FCodec->CodePage())
        FCodec = std::make_unique<TAnsiCodec>(CodePage);
}

void TVekClient::Connect()
{
    if (FSocketClient && FConnected) {
        qCWarning(lcNet) << "[TVekClient.Connect] already connected";
        return;
    }
    if (FPort <= 0 || FPort > 65535) {
        qCWarning(lcNet) << "[TVekClient.Connect] invalid port" << FPort;
        return;
    }
    DropSocket();
    FReceiveStream.Clear();
    ++FAttempt;
    FRefusalPending = false;
    FHandshaking = false;
    QTcpSocket* socket = NewSocket();
    if (!socket)
        return;
    FSocketClient = socket;
    connect(socket, &QTcpSocket::disconnected, this, &TVekClient::OnSocketDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &TVekClient::OnSocketError);
    connect(socket, &QTcpSocket::readyRead, this, &TVekClient::OnSocketReadable);
    connect(socket, &QTcpSocket::bytesWritten, this, &TVekClient::CheckFlush);
    connect(socket, &QTcpSocket::stateChanged, this, &TVekClient::CheckFlush);
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        ssl->connectToHostEncrypted(FHost, quint16(FPort));
    } else {
        connect(socket, &QTcpSocket::connected, this, &TVekClient::OnSocketConnected);
        socket->connectToHost(FHost, quint16(FPort));
    }
}

// The TLS checks live here, in the socket's setup, so the frame queue above them is the same
// for both kinds of link.
QTcpSocket* TVekClient::NewSocket()
{
    if (!FSecurity.Tls)
        return new QTcpSocket(this);
    auto* ssl = new QSslSocket(this);
    QString error;
    if (!LinkSecurity::Configure(*ssl, FSecurity, error)) {
        delete ssl;
        RefuseLater(error);
        return nullptr;
    }
    WatchHandshake(ssl);
    return ssl;
}

void TVekClient::WatchHandshake(QSslSocket* Socket)
{
    connect(Socket, &QSslSocket::connected, this, [this] {
        FHandshaking = true;
        FHandshakeTimer.start(std::max(FSecurity.HandshakeTimeoutMs, 1));
    });
    connect(Socket, &QSslSocket::sslErrors, this, [this, Socket](const QList<QSslError>& Errors) {
        if (LinkSecurity::PinCovers(FSecurity, Socket->peerCertificate()))
            Socket->ignoreSslErrors();
        else if (!FSecurity.Pin.isEmpty())
            RefuseLater(LinkSecurity::PinMismatchText());
        else
            RefuseLater(LinkSecurity::UntrustedText(Errors));
    });
    connect(Socket, &QSslSocket::encrypted, this, &TVekClient::OnEncrypted);
}

void TVekClient::OnEncrypted()
{
    auto* ssl = qobject_cast<QSslSocket*>(FSocketClient.data());
    FHandshakeTimer.stop();
    FHandshaking = false;
    // A pinned link accepts exactly one certificate, even one every root trusts.
    if (!ssl ||
        (!FSecurity.Pin.isEmpty() && !LinkSecurity::PinCovers(FSecurity, ssl->peerCertificate()))) {
        RefuseLater(LinkSecurity::PinMismatchText());
        return;
    }
    OnSocketConnected();
}

// The socket is in the middle of emitting when a check fails; it is dropped from the event
// loop, and what it reports until then is the echo of this refusal.
void TVekClient::RefuseLater(const QString& Reason)
{
    if (FRefusalPending)
        return;
    FRefusalPending = true;
    QTimer::singleShot(0, this, [this, Attempt = FAttempt, Reason] {
        if (Attempt == FAttempt && FRefusalPending)
            Refuse(Reason);
    });
}

void TVekClient::Refuse(const QString& Reason)
{
    qCWarning(lcNet).noquote() << "[TVekClient.Connect] link refused:" << Reason;
    FConnected = false;
    FHandshaking = false;
    FRefusalPending = false;
    FHandshakeTimer.stop();
    DropSocket();
    FReceiveStream.Clear();
    FSendTimer.stop();
    if (FOnRefusedEvent)
        FOnRefusedEvent(Reason);
    if (FOnConnectEvent)
        FOnConnectEvent(false);
}

void TVekClient::DropSocket()
{
    if (!FSocketClient)
        return;
    QTcpSocket* socket = FSocketClient;
    FSocketClient = nullptr;
    disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
    if (FOnFlushed)
        QMetaObject::invokeMethod(this, &TVekClient::CheckFlush, Qt::QueuedConnection);
}

void TVekClient::DisConnect()
{
    FConnected = false;
    ++FAttempt;
    FHandshaking = false;
    FRefusalPending = false;
    FHandshakeTimer.stop();
    DropSocket();
    FReceiveStream.Clear();
    FSendDataList.clear();
    FSendTimer.stop();
    FDueTimer.stop();
}

void TVekClient::ClearAllData()
{
    FSendDataList.clear();
    FReceiveDataList.clear();
    FReceiveQueuedBytes = 0;
    FDueTimer.stop();
}

void TVekClient::SendData(const QString& Str, int DelayMs)
{
    FSendDataList.append({Str, FClock.elapsed() + std::max(DelayMs, 0)});
    SendStep();
}

// Writes the oldest queued message unless the pause after the previous one is still
// running or the message is not due yet; both timers call back here, so the queue drains
// one message per interval.
void TVekClient::SendStep()
{
    if (!FConnected || !FSocketClient || FSendTimer.isActive() || FSendDataList.isEmpty())
        return;
    const qint64 wait = FSendDataList.first().DueMs - FClock.elapsed();
    if (wait > 0) {
        FDueTimer.start(int(wait));
        return;
    }
    const QString text = FSendDataList.takeFirst().Text;
    if (FSocketClient->write(MakeFrame(FCodec->Encode(text))) < 0)
        qCWarning(lcNet).noquote() << "[TVekClient.SendData]" << FSocketClient->errorString();
    FSendTimer.start();
}

bool TVekClient::FlushDone() const
{
    return !FConnected || !FSocketClient ||
           (FSendDataList.isEmpty() && FSocketClient->bytesToWrite() == 0);
}

void TVekClient::Flush(int TimeoutMs, TOnFlushed Done)
{
    if (const TOnFlushed replaced = std::exchange(FOnFlushed, nullptr))
        QMetaObject::invokeMethod(
            this, [replaced, allSent = AllSent()] { replaced(allSent); }, Qt::QueuedConnection);
    FOnFlushed = std::move(Done);
    FFlushTimer.start(std::max(TimeoutMs, 0));
    QMetaObject::invokeMethod(this, &TVekClient::CheckFlush, Qt::QueuedConnection);
}

void TVekClient::CheckFlush()
{
    if (FOnFlushed && FlushDone())
        EndFlush();
}

void TVekClient::EndFlush()
{
    FFlushTimer.stop();
    const TOnFlushed done = std::exchange(FOnFlushed, nullptr);
    if (done)
        done(AllSent());
}

bool TVekClient::AllSent() const
{
    return FSendDataList.isEmpty() && (!FSocketClient || FSocketClient->bytesToWrite() == 0);
}

void TVekClient::OnSocketConnected()
{
    FConnected = true;
    SendStep();
}

void TVekClient::OnSocketDisconnected()
{
    if (FHandshaking || FRefusalPending) {
        RefuseLater(LinkSecurity::NoTlsAnswerText());
        return;
    }
    const bool wasConnected = FConnected;
    FConnected = false;
    FSendTimer.stop();
    if (wasConnected && FOnDisConnectEvent)
        FOnDisConnectEvent();
}

void TVekClient::OnSocketError()
{
    // A peer that closes the link also reports an error; the disconnected notification
    // handles that case, so it raises exactly one OnDisConnectEvent.
    if (FSocketClient && (FHandshaking || FRefusalPending)) {
        const bool closed = FSocketClient->error() == QAbstractSocket::RemoteHostClosedError;
        RefuseLater(closed ? LinkSecurity::NoTlsAnswerText()
                           : LinkSecurity::HandshakeFailedText(FSocketClient->errorString()));
        return;
    }
    if (!FSocketClient || FSocketClient->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    qCWarning(lcNet).noquote() << "[TVekClient] socket error:" << FSocketClient->errorString();
    FConnected = false;
    FSendTimer.stop();
    if (FOnConnectEvent)
        FOnConnectEvent(false);
}

// Qt does not repeat readyRead for bytes that arrive while a handler runs a nested event
// loop, so whatever is buffered by then is read before returning.
void TVekClient::OnSocketReadable()
{
    while (FConnected && FSocketClient && FSocketClient->bytesAvailable() > 0) {
        const QByteArray bytes = FSocketClient->readAll();
        QList<QByteArray> frames;
        const bool withinCap = FReceiveStream.Append(bytes, frames);
        for (const QByteArray& frame : frames) {
            FReceiveDataList.append(FCodec->Decode(frame));
            FReceiveQueuedBytes += FReceiveDataList.last().size() * qsizetype(sizeof(QChar));
        }
        // A handler showing a modal box lets the socket read on while nothing is handed over;
        // a server flooding it then would fill the memory.
        if (FReceiveQueuedBytes > FMaxQueuedBytes) {
            FReceiveDataList.clear();
            FReceiveQueuedBytes = 0;
            FailReceive(QStringLiteral("more than %1 bytes received while a handler was busy, "
                                       "link dropped")
                            .arg(FMaxQueuedBytes));
            return;
        }
        if (!withinCap)
            FailReceive(
                QStringLiteral("message larger than %1 bytes without a zero byte, link dropped")
                    .arg(FReceiveStream.MaxFrameBytes()));
        QPointer<TVekClient> alive(this);
        DeliverReceived();
        if (!alive)
            return;
    }
}

void TVekClient::FailReceive(const QString& Reason)
{
    qCWarning(lcNet).noquote() << "[TVekClient.Receive]" << Reason;
    FConnected = false;
    DropSocket();
    FReceiveStream.Clear();
    FSendDataList.clear();
    FSendTimer.stop();
    if (FOnReceiveDataErrorEvent)
        FOnReceiveDataErrorEvent();
}

// A handler may open a modal loop that lets the socket read again; such a nested call only
// queues, and the outer loop delivers in arrival order once the handler has returned.
void TVekClient::DeliverReceived()
{
    if (FDelivering)
        return;
    FDelivering = true;
    QPointer<TVekClient> alive(this);
    while (!FReceiveDataList.isEmpty()) {
        const QString text = FReceiveDataList.takeFirst();
        FReceiveQueuedBytes -= text.size() * qsizetype(sizeof(QChar));
        try {
            if (FOnReceiveDataSuccessEvent)
                FOnReceiveDataSuccessEvent(text);
        } catch (const std::exception& error) {
            qCWarning(lcNet) << "[TVekClient.Deliver]" << error.what();
            if (alive && FOnReceiveDataErrorEvent)
                FOnReceiveDataErrorEvent();
        }
        if (!alive)
            return;
    }
    FDelivering = false;
}
