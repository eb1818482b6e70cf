#include "ui/main/logic/TLoginSettings.h"

#include "core/TIniFile.h"
#include "core/TPathInfo.h"
#include "core/TServerSettings.h"
#include "ui/main/logic/PasswordScramble.h"
#include "ui/main/logic/TSecretStore.h"

namespace {

const QString Login = QStringLiteral("Login");

// Moves an old scrambled password out of Local.ini; the key is emptied whatever happens, as
// its content is as good as clear text.
void MigrateLegacyPassword(TIniFile& Ini, TLoginSettings& Settings, TSecretStore& Secrets,
                           const QString& Key)
{
    const QString Cipher = Ini.ReadString(Login, QStringLiteral("Pwd")).trimmed();
    if (Cipher.isEmpty())
        return;
    TUnscrambleError Error = TUnscrambleError::None;
    const auto Plain = Key.isEmpty() ? std::nullopt : UnscramblePassword(Cipher, Key, &Error);
    Settings.PasswordCorrupt = Error == TUnscrambleError::OddLength;
    if (Plain && !Plain->isEmpty()) {
        Settings.Password = *Plain;
        Secrets.WritePassword(Settings.UserName, *Plain);
    }
    Ini.WriteString(Login, QStringLiteral("Pwd"), QString());
}

} // namespace

TServiceSettings TServiceSettings::Load(const TPathInfo& Paths)
{
    const TIniFile Ini(Paths.ConfigFile());
    TServiceSettings S;
    S.ServerHost = TServerSettings::Load(Ini).Host;
    S.PublicWebAddress =
        Ini.ReadString(QStringLiteral("Service"), QStringLiteral("PublicWebAddress"));
    S.WebHost = Ini.ReadString(QStringLiteral("Service"), QStringLiteral("WebHost"));
    S.DownloadAddress =
        Ini.ReadString(QStringLiteral("Service"), QStringLiteral("DownloadAddress"));
    S.UpdaterCommand = Ini.ReadString(QStringLiteral("Updater"), QStringLiteral("Command"),
                                      Paths.BinPath() + QStringLiteral("Update"));
    const QString Calculators =
        Ini.ReadString(QStringLiteral("Programs"), QStringLiteral("Calculators"),
                       QStringLiteral("gnome-calculator,kcalc,galculator,mate-calc,"
                                      "qalculate-gtk,xcalc"));
    for (const QString& Name : Calculators.split(QLatin1Char(',')))
        if (!Name.trimmed().isEmpty())
            S.Calculators << Name.trimmed();
    S.PasswordScrambleKey =
        Ini.ReadString(QStringLiteral("Security"), QStringLiteral("PasswordScrambleKey"));
    const int MaxList = Ini.ReadInteger(QStringLiteral("Limits"), QStringLiteral("MaxListEntries"),
                                        DefaultMaxListEntries);
    S.MaxListEntries = MaxList > 0 ? MaxList : DefaultMaxListEntries;
    S.BackOfficeFtpUser = Ini.ReadString(QStringLiteral("BackOfficeFtp"), QStringLiteral("User"));
    S.BackOfficeFtpPort =
        Ini.ReadInteger(QStringLiteral("BackOfficeFtp"), QStringLiteral("Port"), 21);
    S.ImageHost = Ini.ReadString(QStringLiteral("Web"), QStringLiteral("ImageHost")).trimmed();
    S.Limits = TContentLimits::Load(Ini);
    return S;
}

TLoginSettings TLoginSettings::Load(const TPathInfo& Paths, TSecretStore& Secrets,
                                    const QString& ScrambleKey)
{
    TIniFile Ini(Paths.LocalConfigFile());
    TLoginSettings S;
    S.UserName = Ini.ReadString(Login, QStringLiteral("User")).trimmed();
    const QString Partner = Ini.ReadString(Login, QStringLiteral("Partner")).trimmed();
    S.PartnerName = Partner.isEmpty() ? QString() : Partner + QLatin1Char(' ');
    S.StartTab = Ini.ReadInteger(Login, QStringLiteral("Start"), 1);
    S.LoginCount = Ini.ReadInteger(Login, QStringLiteral("times"), 0);
    S.Tmpid = Ini.ReadString(QStringLiteral("TradeParam"), QStringLiteral("Tmpid"));
    S.CanKeepPassword = Secrets.Available();
    MigrateLegacyPassword(Ini, S, Secrets, ScrambleKey);
    if (S.Password.isEmpty() && !S.PasswordCorrupt && S.CanKeepPassword)
        S.Password = Secrets.ReadPassword(S.UserName).value_or(QString());
    return S;
}

bool TLoginSettings::Save(const TPathInfo& Paths, TSecretStore& Secrets, bool Remember,
                          QString* FileError) const
{
    TIniFile Ini(Paths.LocalConfigFile());
    const QString User = UserName.trimmed();
    Ini.WriteString(Login, QStringLiteral("User"), User);
    Ini.WriteInteger(Login, QStringLiteral("times"), LoginCount + 1);
    Ini.WriteString(Login, QStringLiteral("Pwd"), QString());
    Ini.UpdateFile(FileError);
    if (!Remember) {
        Secrets.RemovePassword(User);
        return true;
    }
    return Secrets.WritePassword(User, Password.trimmed());
}

bool SaveStartTab(const TPathInfo& Paths, int StartTab, QString* Error)
{
    TIniFile Ini(Paths.LocalConfigFile());
    Ini.WriteInteger(Login, QStringLiteral("Start"), StartTab);
    return Ini.UpdateFile(Error);
}
