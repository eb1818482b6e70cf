#pragma once

#include <QString>

namespace quillon::test {

// A throw-away PostgreSQL cluster for the tests of one process: made with initdb in a
// temporary folder on first use, listening on a free loopback port, trusting local users,
// and stopped and removed when the process ends. As root it runs as "nobody", because the
// server refuses to run as root.
class LocalPostgres
{
public:
    // The process's cluster, started on first call; check Available() before use.
    static LocalPostgres& Instance();

    bool Available() const { return FAvailable; }
    // Why the cluster is not available (binaries missing, start failed).
    QString Reason() const { return FReason; }
    bool BinariesMissing() const { return FBinariesMissing; }
    quint16 Port() const { return FPort; }
    QString User() const { return QStringLiteral("postgres"); }

    // A new empty database with a fresh name; empty on failure with the reason in Error.
    QString CreateDatabase(QString* Error = nullptr);

private:
    LocalPostgres();
    bool Start();

    bool FAvailable = false;
    bool FBinariesMissing = false;
    QString FReason;
    QString FDir;
    QString FInitDb;
    QString FPgCtl;
    quint16 FPort = 0;
};

} // namespace quillon::test
