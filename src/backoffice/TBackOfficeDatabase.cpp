/*
 * Opens, clones and closes the back office's named Qt SQL connection for three engines, and turns
 * failed opens into messages for the user. Open and OpenLike both close any earlier connection,
 * register a driver under the object's own name, configure or clone it, then run the setup
 * statements. On any failure the name is removed again and the message goes to Error.
 */
#include "backoffice/TBackOfficeDatabase.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace {

// Each object gets a distinct name from a process-wide counter, so connections on different
// threads never share a registration. The atomic keeps two constructors running at once from
// drawing the same number.
QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("quillon.backoffice.%1").arg(counter.fetchAndAddRelaxed(1));
}

QString DriverName(TBackOfficeEngine Engine)
{
    switch (Engine) {
    case TBackOfficeEngine::PostgreSQL:
        return QStringLiteral("QPSQL");
    case TBackOfficeEngine::SqlServer:
        return QStringLiteral("QODBC");
    case TBackOfficeEngine::SQLite:
        break;
    }
    return QStringLiteral("QSQLITE");
}

// ODBC takes everything in one connection string; braces quote a value so a ';' in a
// password cannot start another key.
QString OdbcValue(const QString& Value)
{
    QString V = Value;
    // A closing brace is doubled inside the braces: the password a}b is sent as {a}}b}.
    V.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + V + QLatin1Char('}');
}

// A value of a libpq connection string, quoted so blanks and quotes in a path stay in it.
QString ConnInfoValue(const QString& Value)
{
    QString V = Value;
    // Backslashes are escaped before quotes, so the backslash added for a quote is not doubled:
    // O'Brien becomes 'O\'Brien'.
    V.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    V.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + V + QLatin1Char('\'');
}

QString SslOptions(const TBackOfficeSettings& S)
{
    QString Options = QStringLiteral("sslmode=") + S.SslModeName();
    if (!S.SslRootCert.isEmpty())
        Options += QStringLiteral(";sslrootcert=") + ConnInfoValue(S.SslRootCert);
    return Options;
}

void Configure(QSqlDatabase& Db, const TBackOfficeSettings& S, const QString& Password,
               bool CreateFile)
{
    // Everything a connection needs is part of its options, so a connection that is opened
    // again after the server went away comes back the same.
    const int LimitMs = S.TimeoutSeconds * 1000;
    switch (S.Engine) {
    case TBackOfficeEngine::SQLite:
        // SQLite has no statement limit; the wait for another writer's lock is what hangs.
        Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(LimitMs > 0 ? LimitMs : 24 * 3600 * 1000));
        // The path is sent as a file: URI, since QSQLITE_OPEN_URI makes the driver read the name
        // as one. mode=rw refuses a missing file, and mode=rwc makes it.
        Db.setDatabaseName(QUrl::fromLocalFile(S.Database).toString(QUrl::FullyEncoded) +
                           (CreateFile ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw")));
        return;
    case TBackOfficeEngine::PostgreSQL:
        Db.setHostName(S.Host);
        Db.setPort(S.EffectivePort());
        Db.setDatabaseName(S.Database);
        Db.setUserName(S.User);
        Db.setPassword(Password);
        // A wait for a lock gives up a little before the statement's limit, so its message
        // names the real reason: another connection holds the rows.
        Db.setConnectOptions(QStringLiteral("connect_timeout=10;client_encoding=UTF8;options='-c "
                                            "statement_timeout=%1 -c lock_timeout=%2';%3")
                                 .arg(LimitMs)
                                 .arg(LimitMs * 9 / 10)
                                 .arg(SslOptions(S)));
        return;
    case TBackOfficeEngine::SqlServer:
        // FreeTDS takes the whole connection in one ODBC string, so every text value is
        // brace-quoted by OdbcValue; the port is a number and goes bare.
        Db.setDatabaseName(QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;DATABASE=%3;"
                                          "UID=%4;PWD=%5;ClientCharset=UTF-8")
                               .arg(OdbcValue(S.Host))
                               .arg(S.EffectivePort())
                               .arg(OdbcValue(S.Database), OdbcValue(S.User), OdbcValue(Password)));
        return;
    }
}

// Runs the setup statements on every connection, opened or cloned: WAL and NORMAL sync for SQLite,
// and a lock wait in milliseconds for SQL Server when a limit is set. PostgreSQL's limits ride in
// its options instead. The first failing statement stops the run and its message goes to Error.
bool AfterOpen(QSqlDatabase& Db, const TBackOfficeSettings& S, QString* Error)
{
    QSqlQuery Query(Db);
    QStringList Statements;
    if (S.Engine == TBackOfficeEngine::SQLite)
        Statements = {QStringLiteral("PRAGMA journal_mode = WAL"),
                      QStringLiteral("PRAGMA synchronous = NORMAL")};
    else if (S.Engine == TBackOfficeEngine::SqlServer && S.TimeoutSeconds > 0)
        Statements = {QStringLiteral("SET LOCK_TIMEOUT %1").arg(S.TimeoutSeconds * 1000)};
    for (const QString& S : Statements) {
        if (!Query.exec(S)) {
            if (Error)
                *Error = Query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace

TBackOfficeEngine EngineOf(const QSqlDatabase& Db)
{
    // Only the drivers of the two server engines are checked, so any other driver reads as SQLite.
    for (TBackOfficeEngine E : {TBackOfficeEngine::PostgreSQL, TBackOfficeEngine::SqlServer})
        if (Db.driverName() == DriverName(E))
            return E;
    return TBackOfficeEngine::SQLite;
}

bool IsAuthenticationFailure(const QString& Error)
{
    // Each phrase is matched as a substring, ignoring case, so a message containing one anywhere
    // counts.
    static const char16_t* const Phrases[] = {u"password authentication failed",
                                              u"no password supplied", u"authentication failed",
                                              u"Login failed for user", u"认证失败"};
    for (const char16_t* P : Phrases)
        if (Error.contains(QString::fromUtf16(P), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {

bool IsCertificateFailure(const QString& Error)
{
    static const char* const Phrases[] = {"certificate verify failed",
                                          "does not match host name",
                                          "root certificate file",
                                          "server does not support SSL",
                                          "SSL error",
                                          "certificate present, but not private key",
                                          "could not read root certificate",
                                          "SSL SYSCALL error"};
    for (const char* P : Phrases)
        if (Error.contains(QLatin1String(P), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString OpenFailureText(const QString& Error)
{
    // The login check comes first, so a message matching both lists is reported as a refused
    // password.
    if (IsAuthenticationFailure(Error))
        return QStringLiteral("后台数据库的用户名或密码不正确！");
    if (IsCertificateFailure(Error))
        return QStringLiteral("无法与后台数据库建立安全连接：服务器的证书未通过验证，或服务器不"
                              "支持加密连接。请检查 TVOption.ini 中 [BackOffice] 的 SslMode 与 "
                              "SslRootCert 设置。（原因：") +
               Error.trimmed() + QStringLiteral("）");
    // Any other message, an empty one included, ends here.
    return QStringLiteral("请检查网络是否连接正常！");
}

TBackOfficeDatabase::TBackOfficeDatabase() : FName(NextConnectionName()) {}

TBackOfficeDatabase::~TBackOfficeDatabase()
{
    Close();
}

bool TBackOfficeDatabase::Open(const TBackOfficeSettings& Settings, const QString& Password,
                               QString* Error, bool CreateFile)
{
    Close();
    QString Failure;
    // A missing SQLite file is caught before any driver is registered under the name.
    if (Settings.Engine == TBackOfficeEngine::SQLite && !CreateFile &&
        !QFileInfo::exists(Settings.Database))
        Failure = QStringLiteral("no back-office database at %1").arg(Settings.Database);
    if (Failure.isEmpty()) {
        QSqlDatabase Db = QSqlDatabase::addDatabase(DriverName(Settings.Engine), FName);
        Configure(Db, Settings, Password, CreateFile);
        if (!Db.open())
            Failure = Db.lastError().text();
        else if (!AfterOpen(Db, Settings, &Failure))
            Db.close();
    }
    if (!Failure.isEmpty()) {
        // Db went out of scope with its block, so no handle from this method still holds the
        // connection being removed.
        QSqlDatabase::removeDatabase(FName);
        if (Error)
            *Error = Failure;
        return false;
    }
    // Settings are stored only on success; after a failed open, Engine and Settings still hold
    // those of the last success.
    FSettings = Settings;
    FOpen = true;
    return true;
}

bool TBackOfficeDatabase::OpenLike(const TBackOfficeDatabase& Source, QString* Error)
{
    Close();
    QString Failure;
    if (!Source.FOpen) {
        Failure = QStringLiteral("the back-office connection is closed");
    } else {
        // The clone takes driver, options and credentials from Source's registration under this
        // object's name, leaving Source's connection untouched. AfterOpen then runs on the new
        // connection as well.
        QSqlDatabase Db = QSqlDatabase::cloneDatabase(Source.FName, FName);
        if (!Db.open())
            Failure = Db.lastError().text();
        else if (!AfterOpen(Db, Source.FSettings, &Failure))
            Db.close();
    }
    if (!Failure.isEmpty()) {
        QSqlDatabase::removeDatabase(FName);
        if (Error)
            *Error = Failure;
        return false;
    }
    FSettings = Source.FSettings;
    FOpen = true;
    return true;
}

void TBackOfficeDatabase::Close()
{
    if (!FOpen)
        return;
    QSqlDatabase::database(FName, false).close();
    QSqlDatabase::removeDatabase(FName);
    FOpen = false;
}

QSqlDatabase TBackOfficeDatabase::Database() const
{
    // Passing false returns the registered handle as it is, without opening it; it is invalid once
    // Close has removed the name.
    return QSqlDatabase::database(FName, false);
}
