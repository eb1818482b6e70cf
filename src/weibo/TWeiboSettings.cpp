/*
 * Reads the [Weibo] section of the ini file into TWeiboSettings. Each base address is given a
 * trailing slash so paths can be appended to it, and either timeout below one second is raised to
 * 1000 ms.
 */
#include "TWeiboSettings.h"

#include "core/TIniFile.h"

namespace {

QString WithSlash(QString Url)
{
    Url = Url.trimmed();
    if (!Url.isEmpty() && !Url.endsWith(QLatin1Char('/')))
        Url += QLatin1Char('/');
    return Url;
}

} // namespace

TWeiboSettings TWeiboSettings::Load(const TIniFile& Ini)
{
    const QString section = QStringLiteral("Weibo");
    TWeiboSettings S;
    S.OAuthBase = WithSlash(Ini.ReadString(section, QStringLiteral("OAuthBase")));
    S.ApiBase = WithSlash(Ini.ReadString(section, QStringLiteral("ApiBase")));
    // A missing key falls back to the member's default of 30000, while a configured 200 is raised
    // to 1000.
    S.TimeoutMs = qMax(1000, Ini.ReadInteger(section, QStringLiteral("TimeoutMs"), S.TimeoutMs));
    S.AuthorizeTimeoutMs = qMax(
        1000, Ini.ReadInteger(section, QStringLiteral("AuthorizeTimeoutMs"), S.AuthorizeTimeoutMs));
    return S;
}
