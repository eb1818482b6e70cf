/*
 * Generates a certificate and an unencrypted key with the openssl command into the object's
 * temporary folder, then loads the certificate back to compute its fingerprint. A failure leaves a
 * message in FError and the fingerprint empty.
 */
#include "support/SelfSignedCertificate.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSslCertificate>

namespace quillon::test {

SelfSignedCertificate::SelfSignedCertificate(const QString& CommonName)
{
    QProcess OpenSsl;
    // Merged channels let the error message quote whatever openssl printed on either stream.
    OpenSsl.setProcessChannelMode(QProcess::MergedChannels);
    // An EC key is made in a blink where RSA would cost the test a second.
    OpenSsl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=" + CommonName, "-addext",
                   "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", KeyFile(), "-out",
                   CertificateFile()});
    if (!OpenSsl.waitForFinished(30000) || OpenSsl.exitCode() != 0) {
        FError = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(OpenSsl.readAll());
        return;
    }
    const QList<QSslCertificate> Certs = QSslCertificate::fromPath(CertificateFile());
    if (Certs.isEmpty()) {
        FError = QStringLiteral("openssl wrote no certificate");
        return;
    }
    // This is the SHA-256 of the certificate in DER form. For example, bytes ab 01 become "AB:01".
    FFingerprint =
        QString::fromLatin1(Certs.first().digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

} // namespace quillon::test
