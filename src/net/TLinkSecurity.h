#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QSslCertificate;
class QSslError;
class QSslSocket;

// How the link to the message server is protected: in clear, or TLS with the system's roots
// or the certificates of CaFile, optionally pinned to one certificate. The protocol inside is
// the same either way, so a deployment puts a TLS terminator in front of its server.
struct TLinkSecurity
{
    static constexpr int DefaultHandshakeTimeoutMs = 15000;

    bool Tls = false;
    QString CaFile; // empty: the system's roots
    QString Pin;    // hex SHA-256 of the server certificate as written; empty: no pin
    // A server that speaks in clear never answers the handshake; this long is waited for it.
    int HandshakeTimeoutMs = DefaultHandshakeTimeoutMs;
};

namespace LinkSecurity {

// The pin as 32 bytes: hex digits with any colons, spaces and case; nullopt when it is no
// SHA-256 fingerprint.
std::optional<QByteArray> ParsePin(const QString& Pin);
// The SHA-256 of the certificate's DER bytes, as `openssl x509 -fingerprint -sha256` shows it.
QByteArray Fingerprint(const QSslCertificate& Certificate);

// Makes Socket ready for connectToHostEncrypted: trusted roots and peer verification. False
// with the user's text in Error when the settings cannot be honoured; the link must then not
// be opened at all, since the user asked for it to be protected.
bool Configure(QSslSocket& Socket, const TLinkSecurity& Security, QString& Error);
// Whether Errors met during the handshake may be passed over: only when a pin is set and the
// certificate is the pinned one, which vouches for it better than any chain.
bool PinCovers(const TLinkSecurity& Security, const QSslCertificate& Peer);

// Texts shown to the user when the link is refused.
QString UntrustedText(const QList<QSslError>& Errors);
QString PinMismatchText();
QString NoTlsAnswerText();
QString HandshakeFailedText(const QString& Detail);

} // namespace LinkSecurity
