#pragma once

#include "support/TempDir.h"

#include <QByteArray>
#include <QString>

namespace quillon::test {

// A throw-away server certificate for 127.0.0.1 and localhost, made by the openssl program,
// with its key, in a folder that goes with the object.
class SelfSignedCertificate
{
public:
    // Makes the pair; Error() says why when Valid() is false.
    explicit SelfSignedCertificate(const QString& CommonName = QStringLiteral("localhost"));

    bool Valid() const { return FError.isEmpty(); }
    QString Error() const { return FError; }
    QString CertificateFile() const { return FDir.file("cert.pem"); }
    QString KeyFile() const { return FDir.file("key.pem"); }
    // The certificate's SHA-256 as upper-case hex pairs joined by colons, as openssl prints it.
    QString Fingerprint() const { return FFingerprint; }

private:
    TempDir FDir;
    QString FError;
    QString FFingerprint;
};

} // namespace quillon::test
