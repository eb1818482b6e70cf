#pragma once

#include <QString>
#include <QStringList>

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
    // A login role that must give Password over TCP (every other user stays trusted). Role
    // and Password are the test's own words: letters and digits.
    bool AddPasswordRole(const QString& Role, const QString& Password, QString* Error = nullptr);
    // Runs one statement as the superuser in the database "postgres".
    bool Admin(const QString& Sql, QString* Error = nullptr);
    // Turns encrypted connections on with this certificate and key (copied into the cluster's
    // folder for the server's owner), or off again; both wait until the server has reread
    // its settings.
    bool EnableSsl(const QString& CertificateFile, const QString& KeyFile,
                   QString* Error = nullptr);
    bool DisableSsl(QString* Error = nullptr);
    QString DataDirectory() const { return FDir + QStringLiteral("/data"); }

    // Stops the server as an administrator would (open transactions are rolled back), and
    // starts it again on the same port with the same data.
    bool Stop(QString* Error = nullptr);
    bool Resume(QString* Error = nullptr);

private:
    LocalPostgres();
    bool Start();
    bool ReloadUntilSsl(bool On, QString* Error);
    bool RunTool(const QString& Program, const QStringList& Args, int TimeoutMs,
                 QString* Error) const;

    bool FAvailable = false;
    bool FBinariesMissing = false;
    QString FReason;
    QString FDir;
    QString FInitDb;
    QString FPgCtl;
    QStringList FPrefix; // runs the server's tools as its owner
    quint16 FPort = 0;
};

} // namespace quillon::test
