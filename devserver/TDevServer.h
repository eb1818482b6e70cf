#pragma once

#include "devserver/TDevData.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QTcpServer;
class TAnsiCodec;
class TDevSession;
class TDevAccountService;
class TDevRoomService;
class TDevSmsService;
class TDevFileService;
class TDevBoxService;
class TDevModeration;
class TDevRoomAdmin;
class TJsonValue;

// One received request: its protocol number, the version the client put on the envelope and
// the parsed inner object.
struct TDevRequest
{
    int Protocol = 0;
    int Version = 0;
    const TJsonValue& Data;
};

// The loopback message server. It accepts clients, unwraps their envelopes and hands each to
// the handler registered for its protocol number; the services keep the state those handlers
// work on. Requests other than login and heartbeat are refused until the connection has
// logged in, so no handler ever acts for an unknown sender.
class TDevServer : public QObject
{
    Q_OBJECT

public:
    using THandler = std::function<void(TDevSession&, const TDevRequest&)>;

    explicit TDevServer(TDevData Data, QObject* Parent = nullptr);
    ~TDevServer() override;

    // The code page both ends agree on (GBK unless told otherwise); set before Listen.
    void SetCodePage(const QByteArray& Name);
    QByteArray CodePage() const;
    // Makes the server speak TLS with this certificate and key (PEM files), as a TLS
    // terminator in front of a real server would; set before Listen. False with Error when
    // either file cannot be read.
    bool UseTls(const QString& CertificateFile, const QString& KeyFile, QString& Error);
    bool Listen(const QHostAddress& Address, quint16 Port, QString& Error);
    quint16 Port() const;
    QHostAddress Address() const;
    void Close();

    // Open to registration so each service brings its own protocol numbers.
    void Register(int Protocol, THandler Handler, bool NeedsLogin = true);

    TDevData& Data() { return FData; }
    TDevAccountService& Accounts() { return *FAccounts; }
    TDevRoomService& Rooms() { return *FRooms; }
    TDevSmsService& Sms() { return *FSms; }
    TDevFileService& Files() { return *FFiles; }

    QList<TDevSession*> Sessions() const { return FSessions; }
    QList<TDevSession*> SessionsOf(const QString& UserId) const;
    bool IsOnline(const QString& UserId) const { return !SessionsOf(UserId).isEmpty(); }
    // The logged-in account of a session; null before login.
    TDevAccount* AccountOf(const TDevSession& Session);
    void SendToUser(const QString& UserId, int Protocol, const QString& Inner);

    // Test and demo hooks.
    void SetSilent(bool Value);
    // Clients whose envelopes carry a lower version are refused at login (errorid 4).
    void SetMinClientVersion(int Value) { FMinClientVersion = Value; }
    int MinClientVersion() const { return FMinClientVersion; }
    // Closes every connection of the user without a word, as a crashed server would.
    int DropUser(const QString& UserId);
    // The in-process demo expert's connection, by its local port (0: none). It gives way when
    // a person logs in as the same account.
    void SetStandInPort(quint16 Port) { FStandInPort = Port; }
    bool IsStandIn(const TDevSession& Session) const;

Q_SIGNALS:
    // Raised when a login for UserId arrives, before its password is checked.
    void LoginRequested(const QString& UserId);
    // Raised once a session's login was accepted.
    void SessionLoggedIn(TDevSession* Session);
    // Raised before a logged-in session goes away, while its account is still known.
    void SessionLeaving(TDevSession* Session);
    void Trace(const QString& Line);

private:
    struct THandlerEntry
    {
        THandler Handler;
        bool NeedsLogin = true;
    };

    void AcceptPending();
    void Dispatch(TDevSession* Session, const QString& Text);
    void RemoveSession(TDevSession* Session);

    TDevData FData;
    std::unique_ptr<TAnsiCodec> FCodec;
    QTcpServer* FServer;
    QList<TDevSession*> FSessions;
    QHash<int, THandlerEntry> FHandlers;
    std::unique_ptr<TDevAccountService> FAccounts;
    std::unique_ptr<TDevRoomService> FRooms;
    std::unique_ptr<TDevSmsService> FSms;
    std::unique_ptr<TDevFileService> FFiles;
    std::unique_ptr<TDevBoxService> FBoxes;
    std::unique_ptr<TDevModeration> FModeration;
    std::unique_ptr<TDevRoomAdmin> FRoomAdmin;
    bool FSilent = false;
    int FMinClientVersion = 0;
    quint16 FStandInPort = 0;
};
