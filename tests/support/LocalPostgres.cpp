#include "LocalPostgres.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace quillon::test {

namespace {

std::string StopCommand; // run at exit; a plain shell line since Qt is gone by then

// Registered with atexit by Start; it does nothing while the command is empty, and the shell's
// exit status is ignored.
void StopCluster()
{
    if (!StopCommand.empty()) [[maybe_unused]]
        int Rc = std::system(StopCommand.c_str());
}

// Looks in PATH first, then under /usr/lib/postgresql/<entry>/bin in reversed name order, so with
// 14 and 16 installed 16 is tried first; empty when no executable is found.
QString FindTool(const QString& Name)
{
    QString Found = QStandardPaths::findExecutable(Name);
    if (!Found.isEmpty())
        return Found;
    const QDir Versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList Entries = Versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(Entries.begin(), Entries.end());
    for (const QString& V : Entries) {
        const QString Path = Versions.filePath(V + QStringLiteral("/bin/") + Name);
        if (QFileInfo(Path).isExecutable())
            return Path;
    }
    return {};
}

// Port 0 makes the system pick a free loopback port, which is released when Probe goes out of
// scope; another process may take it before the server binds, hence Start's retries. Gives 0 when
// listening fails.
quint16 FreePort()
{
    QTcpServer Probe;
    if (!Probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return Probe.serverPort();
}

} // namespace

// A function-local static, so the cluster is built on the first call only and a failed start is
// never retried.
LocalPostgres& LocalPostgres::Instance()
{
    static LocalPostgres Cluster;
    return Cluster;
}

LocalPostgres::LocalPostgres()
{
    FInitDb = FindTool(QStringLiteral("initdb"));
    FPgCtl = FindTool(QStringLiteral("pg_ctl"));
    if (FInitDb.isEmpty() || FPgCtl.isEmpty()) {
        FBinariesMissing = true;
        FReason = QStringLiteral("PostgreSQL server programs (initdb, pg_ctl) are not installed");
        return;
    }
    FAvailable = Start();
}

bool LocalPostgres::Start()
{
    // mkdtemp replaces the X's in place, so Template afterwards names the new folder.
    char Template[] = "/tmp/quillon-pg.XXXXXX";
    if (!::mkdtemp(Template)) {
        FReason = QStringLiteral("cannot make a folder for the cluster");
        return false;
    }
    FDir = QString::fromLocal8Bit(Template);
    QStringList Prefix;
    // The server refuses to run as root, so the folder is given to nobody and FPrefix makes
    // RunTool start every tool through runuser.
    if (::geteuid() == 0) {
        const passwd* Nobody = ::getpwnam("nobody");
        if (!Nobody || ::chown(Template, Nobody->pw_uid, Nobody->pw_gid) != 0) {
            FReason = QStringLiteral("cannot hand the cluster folder to the user nobody");
            return false;
        }
        Prefix = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"),
                  QStringLiteral("--")};
    }
    FPrefix = Prefix;
    const QString Data = DataDirectory();
    auto Run = [&](const QString& Program, const QStringList& Args, int TimeoutMs) {
        return RunTool(Program, Args, TimeoutMs, &FReason);
    };
    // The exit line stops the server immediately and deletes the whole folder, with the same
    // runuser prefix because the data belongs to nobody; it is registered before initdb, so a
    // half-made cluster is removed too.
    const std::string Owner = Prefix.isEmpty() ? std::string() : "runuser -u nobody -- ";
    StopCommand = Owner + "'" + FPgCtl.toStdString() + "' -D " + Data.toStdString() +
                  " -m immediate stop >/dev/null 2>&1; rm -rf " + FDir.toStdString();
    std::atexit(StopCluster);
    // Trust authentication, superuser postgres, UTF-8, C locale and no syncing to disk, allowing
    // initdb two minutes.
    if (!Run(FInitDb,
             {QStringLiteral("-D"), Data, QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             120000))
        return false;
    // Three fresh ports are tried in turn; FReason keeps the last failure.
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
        FPort = FreePort();
        if (Resume(&FReason))
            return true;
    }
    return false;
}

bool LocalPostgres::RunTool(const QString& Program, const QStringList& Args, int TimeoutMs,
                            QString* Error) const
{
    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    QStringList All = FPrefix;
    All << Program << Args;
    // The first entry becomes the program: as root that is runuser, with -u nobody -- and the tool
    // as its arguments. Output is merged so the tool's error text lands in the message.
    P.start(All.takeFirst(), All);
    // A timeout, a crash or a nonzero exit counts as failure; Error is written only on failure.
    const bool Ok =
        P.waitForFinished(TimeoutMs) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
    if (!Ok && Error)
        *Error = Program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(P.readAll());
    return Ok;
}

bool LocalPostgres::Stop(QString* Error)
{
    // Fast mode with -w waits for shutdown; FPort and the data folder stay, so Resume brings back
    // the same cluster.
    return RunTool(FPgCtl,
                   {QStringLiteral("-D"), DataDirectory(), QStringLiteral("-m"),
                    QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                   60000, Error);
}

bool LocalPostgres::Resume(QString* Error)
{
    // Listens only on loopback at FPort, puts its Unix socket in FDir, and turns off fsync,
    // full-page writes and synchronous commit for speed. pg_ctl waits up to 60 s, under the 90 s
    // given to the process, so pg_ctl reports its own timeout first.
    const QString Options = QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -F -c full_page_writes=off "
                                           "-c synchronous_commit=off -c max_connections=50")
                                .arg(FPort)
                                .arg(FDir);
    return RunTool(FPgCtl,
                   {QStringLiteral("-D"), DataDirectory(), QStringLiteral("-o"), Options,
                    QStringLiteral("-l"), FDir + QStringLiteral("/server.log"),
                    QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                    QStringLiteral("start")},
                   90000, Error);
}

bool LocalPostgres::Admin(const QString& Sql, QString* Error)
{
    // CreateDatabase uses the same connection name; each removes it before returning, so the two
    // calls must not overlap.
    const QString Connection = QStringLiteral("quillon.test.pgadmin");
    QString Failure;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Connection);
        Db.setHostName(QStringLiteral("127.0.0.1"));
        Db.setPort(FPort);
        Db.setUserName(User());
        Db.setDatabaseName(QStringLiteral("postgres"));
        if (!Db.open()) {
            Failure = Db.lastError().text();
        } else {
            QSqlQuery Query(Db);
            if (!Query.exec(Sql))
                Failure = Query.lastError().text();
        }
        Db.close();
    }
    QSqlDatabase::removeDatabase(Connection);
    if (!Failure.isEmpty() && Error)
        *Error = Failure;
    return Failure.isEmpty();
}

bool LocalPostgres::AddPasswordRole(const QString& Role, const QString& Password, QString* Error)
{
    // The role is created first; if that fails, pg_hba.conf is not touched.
    if (!Admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(Role, Password), Error))
        return false;
    // The first matching line wins, so this one goes before the trusting ones.
    QFile Hba(DataDirectory() + QStringLiteral("/pg_hba.conf"));
    if (!Hba.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = QStringLiteral("cannot read pg_hba.conf");
        return false;
    }
    const QByteArray Old = Hba.readAll();
    Hba.close();
    if (!Hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (Error)
            *Error = QStringLiteral("cannot write pg_hba.conf");
        return false;
    }
    Hba.write("host all " + Role.toLatin1() + " 127.0.0.1/32 scram-sha-256\n" + Old);
    Hba.close();
    if (!Admin(QStringLiteral("SELECT pg_reload_conf()"), Error))
        return false;
    // The server rereads the file a moment later: wait until the role is asked for a password.
    for (int Wait = 0; Wait < 100; ++Wait) {
        const QString Connection = QStringLiteral("quillon.test.pgprobe");
        bool Refused = false;
        {
            QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Connection);
            Db.setHostName(QStringLiteral("127.0.0.1"));
            Db.setPort(FPort);
            Db.setUserName(Role);
            Db.setPassword(QStringLiteral("not-") + Password);
            Db.setDatabaseName(QStringLiteral("postgres"));
            Refused = !Db.open();
            Db.close();
        }
        QSqlDatabase::removeDatabase(Connection);
        if (Refused)
            return true;
        QThread::msleep(50);
    }
    if (Error)
        *Error = QStringLiteral("the server did not start asking for the password");
    return false;
}

bool LocalPostgres::EnableSsl(const QString& CertificateFile, const QString& KeyFile,
                              QString* Error)
{
    // The server refuses a key others may read, and as root it runs as nobody.
    const QString Cert = FDir + QStringLiteral("/server.crt");
    const QString Key = FDir + QStringLiteral("/server.key");
    // QFile::copy does not overwrite an existing file, so earlier copies are removed first.
    QFile::remove(Cert);
    QFile::remove(Key);
    if (!QFile::copy(CertificateFile, Cert) || !QFile::copy(KeyFile, Key) ||
        !QFile::setPermissions(Key, QFile::ReadOwner | QFile::WriteOwner)) {
        if (Error)
            *Error = QStringLiteral("cannot copy the certificate into the cluster folder");
        return false;
    }
    // The server runs as nobody under root, so the copies are handed to it after the key's
    // permissions are narrowed.
    if (::geteuid() == 0) {
        const passwd* Nobody = ::getpwnam("nobody");
        if (!Nobody ||
            ::chown(QFile::encodeName(Cert).constData(), Nobody->pw_uid, Nobody->pw_gid) != 0 ||
            ::chown(QFile::encodeName(Key).constData(), Nobody->pw_uid, Nobody->pw_gid) != 0) {
            if (Error)
                *Error = QStringLiteral("cannot hand the certificate to the user nobody");
            return false;
        }
    }
    // The paths are our own temporary folder's, never outside input.
    return Admin(QStringLiteral("ALTER SYSTEM SET ssl_cert_file = '%1'").arg(Cert), Error) &&
           Admin(QStringLiteral("ALTER SYSTEM SET ssl_key_file = '%1'").arg(Key), Error) &&
           Admin(QStringLiteral("ALTER SYSTEM SET ssl = on"), Error) && ReloadUntilSsl(true, Error);
}

bool LocalPostgres::DisableSsl(QString* Error)
{
    // Only ssl is reset; the certificate and key paths stay set but are unused while ssl is off.
    return Admin(QStringLiteral("ALTER SYSTEM RESET ssl"), Error) && ReloadUntilSsl(false, Error);
}

bool LocalPostgres::ReloadUntilSsl(bool On, QString* Error)
{
    if (!Admin(QStringLiteral("SELECT pg_reload_conf()"), Error))
        return false;
    // Up to 100 tries 50 ms apart. Each connects with sslmode=prefer, which encrypts when the
    // server offers it, and asks pg_stat_ssl about its own session; a failed connection or query
    // counts as unencrypted.
    for (int Wait = 0; Wait < 100; ++Wait) {
        const QString Connection = QStringLiteral("quillon.test.pgsslprobe");
        bool Encrypted = false;
        {
            QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Connection);
            Db.setHostName(QStringLiteral("127.0.0.1"));
            Db.setPort(FPort);
            Db.setUserName(User());
            Db.setDatabaseName(QStringLiteral("postgres"));
            Db.setConnectOptions(QStringLiteral("sslmode=prefer"));
            if (Db.open()) {
                QSqlQuery Query(Db);
                Encrypted = Query.exec(QStringLiteral(
                                "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) &&
                            Query.next() && Query.value(0).toBool();
            }
            Db.close();
        }
        QSqlDatabase::removeDatabase(Connection);
        if (Encrypted == On)
            return true;
        QThread::msleep(50);
    }
    if (Error)
        *Error =
            QStringLiteral("the server did not switch encryption; see %1/server.log").arg(FDir);
    return false;
}

QString LocalPostgres::CreateDatabase(QString* Error)
{
    // Counts across the process's calls, so names run quillon_<pid>_1, quillon_<pid>_2 and so on
    // without repeating.
    static int Counter = 0;
    const QString Name = QStringLiteral("quillon_%1_%2").arg(::getpid()).arg(++Counter);
    const QString Connection = QStringLiteral("quillon.test.pgadmin");
    QString Failure;
    {
        QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Connection);
        Db.setHostName(QStringLiteral("127.0.0.1"));
        Db.setPort(FPort);
        Db.setUserName(User());
        Db.setDatabaseName(QStringLiteral("postgres"));
        if (!Db.open()) {
            Failure = Db.lastError().text();
        } else {
            QSqlQuery Query(Db);
            // The name is ours (process id and a counter), never outside input.
            if (!Query.exec(QStringLiteral("CREATE DATABASE ") + Name +
                            QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'")))
                Failure = Query.lastError().text();
        }
        Db.close();
    }
    QSqlDatabase::removeDatabase(Connection);
    // On failure the result is empty and Error, when given, holds the driver's message.
    if (!Failure.isEmpty()) {
        if (Error)
            *Error = Failure;
        return {};
    }
    return Name;
}

} // namespace quillon::test
