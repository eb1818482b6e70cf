/*
 * Turns the link-security settings into a QSslSocket configuration, and supplies the checks and
 * user-facing texts used when a TLS handshake fails or is refused. Configure checks the pin and
 * the CA file before anything connects. PinCovers later compares the peer certificate's SHA-256
 * with the parsed pin. Every refusal text ends with the shared Refused suffix.
 */
#include "net/TLinkSecurity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <cctype>

namespace LinkSecurity {

namespace {

const QString Refused = QStringLiteral("，已拒绝连接。");

QList<QSslCertificate> ReadCertificates(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    const QByteArray Bytes = File.readAll();
    // PEM is tried first and DER only when PEM yields nothing, so a file in either encoding works;
    // an unreadable file gives an empty list.
    QList<QSslCertificate> Certificates = QSslCertificate::fromData(Bytes, QSsl::Pem);
    if (Certificates.isEmpty())
        Certificates = QSslCertificate::fromData(Bytes, QSsl::Der);
    return Certificates;
}

} // namespace

std::optional<QByteArray> ParsePin(const QString& Pin)
{
    QString Hex = Pin;
    // For example, "AB:CD:..." with colons or spaces between the bytes keeps only its 64 hex
    // characters, which decode to a 32-byte digest.
    Hex.remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    if (Hex.size() != 64)
        return std::nullopt;
    // The 0x7f check keeps non-ASCII code points away from isxdigit, whose argument must fit in an
    // unsigned char.
    for (const QChar C : Hex)
        if (C.unicode() > 0x7f || !std::isxdigit(C.unicode()))
            return std::nullopt;
    return QByteArray::fromHex(Hex.toLatin1());
}

QByteArray Fingerprint(const QSslCertificate& Certificate)
{
    return Certificate.digest(QCryptographicHash::Sha256);
}

bool Configure(QSslSocket& Socket, const TLinkSecurity& Security, QString& Error)
{
    if (!QSslSocket::supportsSsl()) {
        Error = QStringLiteral("本机没有可用的加密库，无法按设置建立加密连接") + Refused;
        return false;
    }
    // A malformed pin refuses the link here, before connecting, so it cannot end up as no pin at
    // all.
    if (!Security.Pin.isEmpty() && !ParsePin(Security.Pin)) {
        Error = QStringLiteral("设置中的服务器证书指纹（[Server] Pin）不是 64 位十六进制的 "
                               "SHA-256 值") +
                Refused;
        return false;
    }
    QSslConfiguration Config = QSslConfiguration::defaultConfiguration();
    if (!Security.CaFile.isEmpty()) {
        const QList<QSslCertificate> Roots = ReadCertificates(Security.CaFile);
        if (Roots.isEmpty()) {
            Error = QStringLiteral("无法从设置的证书文件（[Server] CaFile）%1 读出证书")
                        .arg(Security.CaFile) +
                    Refused;
            return false;
        }
        Config.setCaCertificates(Roots);
    }
    // VerifyPeer makes a certificate that fails chain or host-name checks raise SSL errors instead
    // of being accepted silently.
    Config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    Socket.setSslConfiguration(Config);
    return true;
}

bool PinCovers(const TLinkSecurity& Security, const QSslCertificate& Peer)
{
    const std::optional<QByteArray> Pin = ParsePin(Security.Pin);
    // An empty or malformed pin, or a null certificate, gives false, so handshake errors are
    // passed over only on an exact fingerprint match.
    return Pin && !Peer.isNull() && Fingerprint(Peer) == *Pin;
}

QString UntrustedText(const QList<QSslError>& Errors)
{
    QStringList Reasons;
    for (const QSslError& E : Errors)
        Reasons << E.errorString();
    // Identical reasons, such as the same failure reported for several certificates, appear once
    // in the joined text.
    Reasons.removeDuplicates();
    return QStringLiteral("服务器的证书未通过验证（%1），可能有人冒充服务器")
               .arg(Reasons.join(QStringLiteral("；"))) +
           Refused;
}

QString PinMismatchText()
{
    return QStringLiteral("服务器的证书与设置的指纹（[Server] Pin）不符，可能有人冒充服务器") +
           Refused;
}

QString NoTlsAnswerText()
{
    return QStringLiteral("服务器没有应答加密握手，它可能没有启用加密（TLS）") + Refused;
}

QString HandshakeFailedText(const QString& Detail)
{
    return QStringLiteral("与服务器的加密握手失败（%1）").arg(Detail) + Refused;
}

} // namespace LinkSecurity
