#include "backoffice/TBackOfficeSettings.h"

#include "core/TIniFile.h"

#include <QUrl>

namespace {

const QString Section = QStringLiteral("BackOffice");

QString EngineName(TBackOfficeEngine Engine)
{
    switch (Engine) {
    case TBackOfficeEngine::PostgreSQL:
        return QStringLiteral("postgresql");
    case TBackOfficeEngine::SqlServer:
        return QStringLiteral("sqlserver");
    case TBackOfficeEngine::SQLite:
        break;
    }
    return QStringLiteral("sqlite");
}

std::optional<TBackOfficeEngine> EngineFromName(const QString& Name)
{
    const QString N = Name.trimmed().toLower();
    if (N.isEmpty() || N == u"sqlite" || N == u"qsqlite")
        return TBackOfficeEngine::SQLite;
    if (N == u"postgresql" || N == u"postgres" || N == u"qpsql")
        return TBackOfficeEngine::PostgreSQL;
    if (N == u"sqlserver" || N == u"mssql" || N == u"qodbc")
        return TBackOfficeEngine::SqlServer;
    return std::nullopt;
}

struct TSslModeName
{
    TBackOfficeSslMode Mode;
    const char* Name;
};

constexpr TSslModeName SslModeNames[] = {{TBackOfficeSslMode::Disable, "disable"},
                                         {TBackOfficeSslMode::Prefer, "prefer"},
                                         {TBackOfficeSslMode::Require, "require"},
                                         {TBackOfficeSslMode::VerifyFull, "verify-full"}};

TBackOfficeSslMode SslModeFromName(const QString& Name)
{
    const QString N = Name.trimmed().toLower();
    if (N.isEmpty())
        return TBackOfficeSslMode::Prefer;
    for (const TSslModeName& M : SslModeNames)
        if (N == QLatin1String(M.Name))
            return M.Mode;
    return TBackOfficeSslMode::VerifyFull;
}

} // namespace

QString TBackOfficeSettings::SslModeName() const
{
    for (const TSslModeName& M : SslModeNames)
        if (M.Mode == SslMode)
            return QLatin1String(M.Name);
    return QStringLiteral("verify-full");
}

int TBackOfficeSettings::EffectivePort() const
{
    if (Port > 0)
        return Port;
    switch (Engine) {
    case TBackOfficeEngine::PostgreSQL:
        return 5432;
    case TBackOfficeEngine::SqlServer:
        return 1369;
    case TBackOfficeEngine::SQLite:
        break;
    }
    return 0;
}

QString TBackOfficeSettings::SecretName() const
{
    return QStringLiteral("backoffice:%1").arg(Describe());
}

QString TBackOfficeSettings::Describe() const
{
    if (Engine == TBackOfficeEngine::SQLite)
        return QStringLiteral("sqlite://") + Database;
    return QStringLiteral("%1://%2@%3:%4/%5")
        .arg(EngineName(Engine), User, Host)
        .arg(EffectivePort())
        .arg(Database);
}

TBackOfficeSettings TBackOfficeSettings::Load(const TIniFile& Ini)
{
    TBackOfficeSettings S;
    S.Engine = EngineFromName(Ini.ReadString(Section, QStringLiteral("Driver")))
                   .value_or(TBackOfficeEngine::SQLite);
    S.Host = Ini.ReadString(Section, QStringLiteral("Host")).trimmed();
    S.Port = Ini.ReadInteger(Section, QStringLiteral("Port"), 0);
    S.TimeoutSeconds = qMax(0, Ini.ReadInteger(Section, QStringLiteral("Timeout"), 15));
    S.Database = Ini.ReadString(Section, QStringLiteral("Database")).trimmed();
    S.User = Ini.ReadString(Section, QStringLiteral("User")).trimmed();
    S.SslMode = SslModeFromName(Ini.ReadString(Section, QStringLiteral("SslMode")));
    S.SslRootCert = Ini.ReadString(Section, QStringLiteral("SslRootCert")).trimmed();
    // ResetPassword is a secret like the password: the secret store's reader fills it in.
    S.ServiceSiteHost = Ini.ReadString(Section, QStringLiteral("ServiceSiteHost")).trimmed();
    return S;
}

void TBackOfficeSettings::Save(TIniFile& Ini) const
{
    Ini.WriteString(Section, QStringLiteral("Driver"), EngineName(Engine));
    Ini.WriteString(Section, QStringLiteral("Host"), Host);
    Ini.WriteInteger(Section, QStringLiteral("Port"), Port);
    Ini.WriteInteger(Section, QStringLiteral("Timeout"), TimeoutSeconds);
    Ini.WriteString(Section, QStringLiteral("Database"), Database);
    Ini.WriteString(Section, QStringLiteral("User"), User);
    Ini.WriteString(Section, QStringLiteral("SslMode"), SslModeName());
    Ini.WriteString(Section, QStringLiteral("SslRootCert"), SslRootCert);
}

std::optional<TBackOfficeUrl> TBackOfficeUrl::Parse(const QString& Text, QString* Error)
{
    auto Fail = [&](const QString& Why) -> std::optional<TBackOfficeUrl> {
        if (Error)
            *Error = Why;
        return std::nullopt;
    };
    const QUrl Url(Text.trimmed(), QUrl::StrictMode);
    if (!Url.isValid() || Url.scheme().isEmpty())
        return Fail(QStringLiteral("not a database address: %1").arg(Text));
    const auto Engine = EngineFromName(Url.scheme());
    if (!Engine)
        return Fail(QStringLiteral("unknown database kind: %1").arg(Url.scheme()));
    TBackOfficeUrl R;
    R.Settings.Engine = *Engine;
    if (*Engine == TBackOfficeEngine::SQLite) {
        R.Settings.Database = Url.path();
        if (R.Settings.Database.isEmpty())
            return Fail(QStringLiteral("no database file in %1").arg(Text));
        return R;
    }
    R.Settings.Host = Url.host();
    R.Settings.Port = Url.port(0);
    R.Settings.User = Url.userName();
    R.Password = Url.password();
    R.Settings.Database = Url.path().mid(1);
    if (R.Settings.Host.isEmpty() || R.Settings.Database.isEmpty())
        return Fail(QStringLiteral("the address needs a host and a database: %1").arg(Text));
    return R;
}
