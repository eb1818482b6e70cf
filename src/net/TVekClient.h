#pragma once

#include "net/TAnsiCodec.h"
#include "net/TFrameBuffer.h"
#include "net/TLinkSecurity.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QSslSocket;
class QTcpSocket;

// The one TCP link to the message server. Outgoing texts are queued and written as
// zero-terminated byte strings in the ANSI code page, at most one every SendInterval ms, in
// order and never interleaved; SendData only queues, so it never holds the caller. A message
// may be held back for a while (SendData's DelayMs); the messages queued after it wait behind
// it, so the server sees them in the order they were made. Incoming
// bytes are cut at zero bytes and each text is handed to OnReceiveDataSuccessEvent in arrival
// order. Everything, notifications included, runs on the thread that owns the object (the
// GUI thread); there is no worker thread.
//
// Events are single handlers set through their Set... function; an empty function removes
// the handler.
class TVekClient : public QObject
{
    Q_OBJECT

public:
    using TOnConnectEvent = std::function<void(bool Connected)>;
    using TOnNotifyEvent = std::function<void()>;
    using TOnReceiveDataSuccess = std::function<void(const QString& Data)>;
    using TOnRefusedEvent = std::function<void(const QString& Reason)>;

    static constexpr int DefaultSendIntervalMs = 100;
    // Received texts waiting while a handler runs a modal box; past it the link is dropped.
    static constexpr qsizetype DefaultMaxQueuedBytes = 64 * 1024 * 1024;

    explicit TVekClient(QObject* Parent = nullptr);
    ~TVekClient() override;

    QString Host() const { return FHost; }
    void SetHost(const QString& Value) { FHost = Value; }
    int Port() const { return FPort; }
    void SetPort(int Value) { FPort = Value; }
    // True from the socket's connected notification until a disconnect, error or DisConnect.
    bool Connected() const { return FConnected; }

    // Settings that take effect from the next message on.
    void SetCodePage(const QByteArray& CodePage);
    QByteArray CodePage() const { return FCodec->CodePage(); }
    void SetMaxMessageBytes(qsizetype Value) { FReceiveStream.SetMaxFrameBytes(Value); }
    qsizetype MaxMessageBytes() const { return FReceiveStream.MaxFrameBytes(); }
    // Memory (UTF-16 bytes) the received texts not yet handed over may take.
    void SetMaxQueuedBytes(qsizetype Value) { FMaxQueuedBytes = Value; }
    void SetSendIntervalMs(int Value) { FSendTimer.setInterval(Value); }
    // Takes effect at the next Connect. With Tls the link counts as up only once the
    // handshake has passed its checks; until then nothing queued is written.
    void SetSecurity(const TLinkSecurity& Value) { FSecurity = Value; }
    const TLinkSecurity& Security() const { return FSecurity; }

    // Opens a fresh socket to Host:Port (a host name is resolved) unless one is connected.
    void Connect();
    // Closes the socket and drops the queued outgoing messages. No event is raised.
    void DisConnect();
    // Drops queued outgoing messages and undelivered incoming ones.
    void ClearAllData();
    // Queues Str; it is written once the link is up, after everything queued before it, and
    // not before DelayMs have passed.
    void SendData(const QString& Str, int DelayMs = 0);
    qsizetype PendingSendCount() const { return FSendDataList.size(); }
    // Calls Done, from the event loop and never within the call, once every queued message has
    // been handed to the operating system at the usual pace, the link is down, or TimeoutMs
    // have passed; AllSent is true when nothing is left unsent. For closing down: what was
    // asked for before the link closes still reaches the server. A second Flush ends the
    // first one's wait at once.
    using TOnFlushed = std::function<void(bool AllSent)>;
    void Flush(int TimeoutMs, TOnFlushed Done);

    void SetOnConnectEvent(TOnConnectEvent Handler) { FOnConnectEvent = std::move(Handler); }
    void SetOnDisConnectEvent(TOnNotifyEvent Handler) { FOnDisConnectEvent = std::move(Handler); }
    void SetOnReceiveDataErrorEvent(TOnNotifyEvent Handler)
    {
        FOnReceiveDataErrorEvent = std::move(Handler);
    }
    void SetOnReceiveDataSuccessEvent(TOnReceiveDataSuccess Handler)
    {
        FOnReceiveDataSuccessEvent = std::move(Handler);
    }
    // An encrypted link that could not be made as the settings ask (an untrusted or wrongly
    // pinned certificate, a server without TLS): Reason is the user's text. OnConnectEvent
    // with false follows, as for any failed attempt; the link never falls back to clear text.
    void SetOnRefusedEvent(TOnRefusedEvent Handler) { FOnRefusedEvent = std::move(Handler); }

private:
    void DropSocket();
    QTcpSocket* NewSocket();
    void WatchHandshake(QSslSocket* Socket);
    void OnEncrypted();
    void Refuse(const QString& Reason);
    void RefuseLater(const QString& Reason);
    void OnSocketConnected();
    void OnSocketDisconnected();
    void OnSocketError();
    void OnSocketReadable();
    void FailReceive(const QString& Reason);
    void SendStep();
    void DeliverReceived();
    bool FlushDone() const;
    bool AllSent() const;
    void CheckFlush();
    void EndFlush();

    // One queued message; DueMs is a reading of FClock before which it is not written.
    struct TOutgoing
    {
        QString Text;
        qint64 DueMs = 0;
    };

    int FPort = 0;
    QString FHost;
    bool FConnected = false;
    QList<TOutgoing> FSendDataList;
    QStringList FReceiveDataList;
    qsizetype FReceiveQueuedBytes = 0;
    qsizetype FMaxQueuedBytes = DefaultMaxQueuedBytes;
    TFrameBuffer FReceiveStream;
    std::unique_ptr<TAnsiCodec> FCodec;
    QTimer FSendTimer; // the pause after each written message
    QTimer FDueTimer;  // wakes the queue when a held-back message becomes due
    QElapsedTimer FClock;
    QPointer<QTcpSocket> FSocketClient;
    TLinkSecurity FSecurity;
    QTimer FHandshakeTimer;
    bool FHandshaking = false;    // TCP is up, the TLS handshake is not through yet
    bool FRefusalPending = false; // a refusal is queued; later errors of the socket are its echo
    quint64 FAttempt = 0;         // counts Connect and DisConnect, so a stale refusal is dropped
    bool FDelivering = false;
    TOnFlushed FOnFlushed;
    QTimer FFlushTimer; // the deadline of a flush under way

    TOnConnectEvent FOnConnectEvent;
    TOnReceiveDataSuccess FOnReceiveDataSuccessEvent;
    TOnNotifyEvent FOnDisConnectEvent;
    TOnNotifyEvent FOnReceiveDataErrorEvent;
    TOnRefusedEvent FOnRefusedEvent;
};
