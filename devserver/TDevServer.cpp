/*
 * Runs the loopback server. Accepted sockets become TDevSession objects kept in FSessions, and
 * each envelope they receive goes through Dispatch to the handler a service registered for its
 * protocol number. A closed session leaves through RemoveSession, after SessionLeaving lets the
 * services forget it. The services are built in the constructor and register their handlers from
 * there.
 */
#include "devserver/TDevServer.h"

#include "core/DebugOutput.h"
#include "core/json/TJsonReader.h"
#include "devserver/TDevAccountService.h"
#include "devserver/TDevBoxService.h"
#include "devserver/TDevFileService.h"
#include "devserver/TDevModeration.h"
#include "devserver/TDevRoomAdmin.h"
#include "devserver/TDevRoomService.h"
#include "devserver/TDevSession.h"
#include "devserver/TDevSmsService.h"
#include "net/ProtocolData.h"
#include "net/ProtocolNumbers.h"
#include "net/TAnsiCodec.h"

#include <QFile>
#include <QMetaMethod>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

TDevServer::TDevServer(TDevData Data, QObject* Parent)
    : QObject(Parent), FData(std::move(Data)), FCodec(std::make_unique<TAnsiCodec>()),
      FServer(new QTcpServer(this))
{
    connect(FServer, &QTcpServer::pendingConnectionAvailable, this, &TDevServer::AcceptPending);
    FAccounts = std::make_unique<TDevAccountService>(*this);
    FRooms = std::make_unique<TDevRoomService>(*this);
    FSms = std::make_unique<TDevSmsService>(*this);
    FFiles = std::make_unique<TDevFileService>(*this);
    FBoxes = std::make_unique<TDevBoxService>(*this);
    FModeration = std::make_unique<TDevModeration>(*this);
    FRoomAdmin = std::make_unique<TDevRoomAdmin>(*this);
}

TDevServer::~TDevServer()
{
    Close();
}

void TDevServer::SetCodePage(const QByteArray& Name)
{
    // Sessions are handed the codec in AcceptPending, which is why the header asks for this before
    // Listen.
    FCodec = std::make_unique<TAnsiCodec>(Name);
}

QByteArray TDevServer::CodePage() const
{
    return FCodec->CodePage();
}

bool TDevServer::UseTls(const QString& CertificateFile, const QString& KeyFile, QString& Error)
{
    QFile CertIn(CertificateFile);
    QFile KeyIn(KeyFile);
    if (!CertIn.open(QIODevice::ReadOnly) || !KeyIn.open(QIODevice::ReadOnly)) {
        // Because of the short-circuit, an unopened certificate never tries the key, so an open
        // certificate means the key file failed.
        Error = QStringLiteral("cannot read %1").arg(CertIn.isOpen() ? KeyFile : CertificateFile);
        return false;
    }
    const QList<QSslCertificate> Chain = QSslCertificate::fromDevice(&CertIn, QSsl::Pem);
    const QByteArray KeyBytes = KeyIn.readAll();
    // The same PEM bytes are tried as an RSA key first and then as an EC key.
    QSslKey Key(KeyBytes, QSsl::Rsa, QSsl::Pem);
    if (Key.isNull())
        Key = QSslKey(KeyBytes, QSsl::Ec, QSsl::Pem);
    if (Chain.isEmpty() || Key.isNull()) {
        Error = Chain.isEmpty() ? QStringLiteral("no PEM certificate in %1").arg(CertificateFile)
                                : QStringLiteral("no PEM private key in %1").arg(KeyFile);
        return false;
    }
    QSslConfiguration Config = QSslConfiguration::defaultConfiguration();
    Config.setLocalCertificateChain(Chain);
    Config.setPrivateKey(Key);
    Config.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* Tls = new QSslServer(this);
    Tls->setSslConfiguration(Config);
    // Sessions start once the handshake is through: only then is a connection pending.
    connect(Tls, &QTcpServer::pendingConnectionAvailable, this, &TDevServer::AcceptPending);
    // A failed handshake never becomes a pending connection, so this trace is its only sign.
    connect(Tls, &QSslServer::errorOccurred, this, [this](QSslSocket* Socket, auto) {
        Q_EMIT Trace(QStringLiteral("tls refused %1: %2")
                         .arg(Socket->peerAddress().toString(), Socket->errorString()));
    });
    // Deleting the plain server also drops its AcceptPending connection; a server already
    // listening would stop, so this belongs before Listen.
    delete FServer;
    FServer = Tls;
    return true;
}

bool TDevServer::Listen(const QHostAddress& Address, quint16 Port, QString& Error)
{
    if (FServer->listen(Address, Port))
        return true;
    Error = FServer->errorString();
    return false;
}

quint16 TDevServer::Port() const
{
    return FServer->serverPort();
}

void TDevServer::Close()
{
    FServer->close();
    // Abort raises Closed, whose RemoveSession takes the session out of FSessions, so the loop
    // runs over a copy.
    const QList<TDevSession*> Open = FSessions;
    for (TDevSession* Session : Open)
        Session->Abort();
}

void TDevServer::Register(int Protocol, THandler Handler, bool NeedsLogin)
{
    // QHash::insert replaces, so a later registration of the same protocol number wins.
    FHandlers.insert(Protocol, {std::move(Handler), NeedsLogin});
}

QList<TDevSession*> TDevServer::SessionsOf(const QString& UserId) const
{
    QList<TDevSession*> Result;
    // Matching ignores case and skips sessions waiting out a forced log-off. A user may have
    // several connections, and all of them are returned.
    for (TDevSession* Session : FSessions)
        if (Session->IsLoggedIn() && !Session->IsClosing() &&
            Session->UserId().compare(UserId, Qt::CaseInsensitive) == 0)
            Result.append(Session);
    return Result;
}

TDevAccount* TDevServer::AccountOf(const TDevSession& Session)
{
    return Session.IsLoggedIn() ? FData.FindAccount(Session.UserId()) : nullptr;
}

void TDevServer::SendToUser(const QString& UserId, int Protocol, const QString& Inner)
{
    for (TDevSession* Session : SessionsOf(UserId))
        Session->Send(Protocol, Inner);
}

void TDevServer::SetSilent(bool Value)
{
    // Dispatch also checks this flag, so requests are ignored. AcceptPending mutes new sessions
    // too.
    FSilent = Value;
    for (TDevSession* Session : FSessions)
        Session->SetMuted(Value);
}

QHostAddress TDevServer::Address() const
{
    return FServer->serverAddress();
}

bool TDevServer::IsStandIn(const TDevSession& Session) const
{
    return FStandInPort != 0 && Session.IsLoopbackPeer() && Session.PeerPort() == FStandInPort;
}

int TDevServer::DropUser(const QString& UserId)
{
    // Aborting removes sessions from FSessions, but this is a separate list, so the loop and the
    // returned count are unaffected.
    const QList<TDevSession*> Victims = SessionsOf(UserId);
    for (TDevSession* Session : Victims)
        Session->Abort();
    return int(Victims.size());
}

void TDevServer::AcceptPending()
{
    while (QTcpSocket* Socket = FServer->nextPendingConnection()) {
        auto* Session = new TDevSession(Socket, *FCodec, this);
        Session->SetMuted(FSilent);
        FSessions.append(Session);
        connect(Session, &TDevSession::EnvelopeReceived, this, &TDevServer::Dispatch);
        connect(Session, &TDevSession::Closed, this, &TDevServer::RemoveSession);
        connect(Session, &TDevSession::Traffic, this, [this, Session](auto& Dir, auto& Text) {
            // Masking every envelope costs; only pay for it when someone reads the trace.
            if (isSignalConnected(QMetaMethod::fromSignal(&TDevServer::Trace)))
                Q_EMIT Trace(
                    QStringLiteral("%1 %2 %3").arg(Dir, Session->PeerText(), MaskSecrets(Text)));
        });
        Q_EMIT Trace(QStringLiteral("open %1").arg(Session->PeerText()));
    }
}

void TDevServer::Dispatch(TDevSession* Session, const QString& Text)
{
    if (FSilent)
        return;
    int Protocol = 0;
    int Version = 0;
    QString Inner;
    TJsonDocument Doc;
    // An envelope fails here when it cannot be unpacked or its inner text is not a JSON object.
    if (!UnpackProtocolData(Text, Protocol, Inner, Version) || !Doc.ParseObject(Inner)) {
        Q_EMIT Trace(QStringLiteral("bad envelope from %1").arg(Session->PeerText()));
        return;
    }
    const auto It = FHandlers.constFind(Protocol);
    if (It == FHandlers.constEnd()) {
        Q_EMIT Trace(QStringLiteral("no handler for %1").arg(Protocol));
        return;
    }
    // Handlers registered with NeedsLogin never run without an account, so they may use AccountOf
    // without a null check.
    if (It->NeedsLogin && !AccountOf(*Session)) {
        Q_EMIT Trace(QStringLiteral("refused %1 before login from %2")
                         .arg(Protocol)
                         .arg(Session->PeerText()));
        return;
    }
    // The request refers to Root, so a handler must not keep it past its own return.
    const TJsonValue Root = Doc.Root();
    It->Handler(*Session, TDevRequest{Protocol, Version, Root});
}

void TDevServer::RemoveSession(TDevSession* Session)
{
    // A session already removed makes a repeated call do nothing.
    if (!FSessions.removeOne(Session))
        return;
    Q_EMIT Trace(QStringLiteral("close %1").arg(Session->PeerText()));
    // The signal is raised before removal completes, while UserId still finds the account.
    if (Session->IsLoggedIn())
        Q_EMIT SessionLeaving(Session);
    // This is deferred because it runs from the session's own Closed signal.
    Session->deleteLater();
}
