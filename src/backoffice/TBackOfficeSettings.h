#pragma once

#include <QString>
#include <optional>

class TIniFile;

enum class TBackOfficeEngine
{
    SQLite,     // embedded: Database is the file
    PostgreSQL, // the server engine of a real deployment
    SqlServer   // sites that keep the original server, through ODBC and FreeTDS; untested here
};

// How a PostgreSQL connection protects itself, in libpq's words.
enum class TBackOfficeSslMode
{
    Disable,   // plain text
    Prefer,    // encrypted when the server offers it, without checking who the server is
    Require,   // encrypted or nothing, still without checking the certificate
    VerifyFull // encrypted to a server whose certificate SslRootCert signed, for Host
};

// TVOption.ini [BackOffice]: where the staff's database is. The password is never part of
// it: it lives in the desktop's secret store under SecretName(), like the login password.
struct TBackOfficeSettings
{
    TBackOfficeEngine Engine = TBackOfficeEngine::SQLite;
    QString Host;
    int Port = 0; // 0: the engine's own default
    // How long one statement may run or wait for a lock, in seconds; 0: no limit.
    int TimeoutSeconds = 15;
    QString Database;
    QString User;
    // PostgreSQL only. Prefer keeps what deployments without certificates rely on; a value we
    // cannot read means VerifyFull, so a typo never lowers the protection asked for.
    TBackOfficeSslMode SslMode = TBackOfficeSslMode::Prefer;
    // The CA certificate file VerifyFull checks the server against; empty: libpq's own
    // ~/.postgresql/root.crt.
    QString SslRootCert;
    // What "重置密码" gives an account; the deployment chooses it, there is no default.
    QString ResetPassword;
    // The service's web site that expert cards link to; no default.
    QString ServiceSiteHost;

    int EffectivePort() const;
    // The name the password is kept under in the secret store.
    QString SecretName() const;
    // A readable "engine://user@host:port/db" without any secret, for messages.
    QString Describe() const;

    // libpq's name of SslMode ("verify-full", ...).
    QString SslModeName() const;

    static TBackOfficeSettings Load(const TIniFile& Ini);
    void Save(TIniFile& Ini) const;
};

// A database named on a command line: "sqlite:///path/file.db",
// "postgresql://user[:password]@host[:port]/db" or "sqlserver://user@host[:port]/db".
struct TBackOfficeUrl
{
    TBackOfficeSettings Settings;
    QString Password;

    static std::optional<TBackOfficeUrl> Parse(const QString& Url, QString* Error = nullptr);
};
