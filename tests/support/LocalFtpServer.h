#pragma once

#include "support/PythonServerProcess.h"

#include <QString>
#include <QStringList>

namespace quillon::test {

// A real FTP server (Debian's pyftpdlib) on 127.0.0.1 and a free port, with one account whose
// home is Root. Stops with the object. Passive and active mode both work unless told
// otherwise; the knobs take effect for the next command the server receives.
class LocalFtpServer
{
public:
    explicit LocalFtpServer(const QString& Root,
                            const QString& UserName = QStringLiteral("quillon"),
                            const QString& Password = QStringLiteral("ftp-Secret-71"));

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return FProcess.port(); }
    QString userName() const { return FUserName; }
    QString password() const { return FPassword; }
    QString root() const { return FRoot; }

    // Refuses PASV and EPSV, so data can only move in active mode.
    void setPassiveFails(bool Fails);
    // Refuses the next Count logins; -1 refuses every login.
    void setRefusedLogins(int Count);

    // Every command received so far, in order, one per entry ("STOR a.jpg"); the argument of
    // PASS is masked.
    QStringList commands() const { return FProcess.logLines(); }
    // How many received commands start with Verb (compared without regard to case).
    int countCommands(const QString& Verb) const;

private:
    void writeControl();

    QString FRoot;
    QString FUserName;
    QString FPassword;
    bool FPassiveFails = false;
    int FRefusedLogins = 0;
    int FGeneration = 0;
    PythonServerProcess FProcess;
};

} // namespace quillon::test
