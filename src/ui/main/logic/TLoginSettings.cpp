/*
 * Reads the service settings from TVOption.ini and the login settings from Local.ini, and moves
 * any old password out of the file into the secret store. The expected order is Load, then
 * ReadKept, which learns whether the store is usable and fills the password from it, then Save
 * after a login. Save writes the user and the login count, empties the file's password key, and
 * either stores the password or removes it.
 */
#include "ui/main/logic/TLoginSettings.h"

#include "core/TIniFile.h"
#include "core/settings/TLocalSettings.h"
#include "core/settings/TOptionsSettings.h"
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
    // Without a key nothing is unscrambled, but the key is still emptied below.
    const auto Plain = Key.isEmpty() ? std::nullopt : UnscramblePassword(Cipher, Key, &Error);
    // Only an odd-length cipher marks the password as corrupt, and that later stops ReadKept from
    // reading the store.
    Settings.PasswordCorrupt = Error == TUnscrambleError::OddLength;
    if (Plain && !Plain->isEmpty()) {
        Settings.Password = *Plain;
        // Stored under the user name read just before. The result of the store call is not checked
        // here.
        Secrets.WritePassword(Settings.UserName, *Plain);
    }
    Ini.WriteString(Login, QStringLiteral("Pwd"), QString());
}

} // namespace

TServiceSettings TServiceSettings::Load(const TOptionsSettings& Options, const QString& BinPath)
{
    const TIniFile& Ini = Options.Ini();
    TServiceSettings S;
    S.ServerHost = Options.Server().Host;
    S.PublicWebAddress =
        Ini.ReadString(QStringLiteral("Service"), QStringLiteral("PublicWebAddress"));
    S.WebHost = Ini.ReadString(QStringLiteral("Service"), QStringLiteral("WebHost"));
    S.DownloadAddress =
        Ini.ReadString(QStringLiteral("Service"), QStringLiteral("DownloadAddress"));
    S.UpdaterCommand = Ini.ReadString(QStringLiteral("Updater"), QStringLiteral("Command"),
                                      BinPath + QStringLiteral("Update"));
    const QString Calculators =
        Ini.ReadString(QStringLiteral("Programs"), QStringLiteral("Calculators"),
                       QStringLiteral("gnome-calculator,kcalc,galculator,mate-calc,"
                                      "qalculate-gtk,xcalc"));
    // The list is split on commas; each name is trimmed and blank ones are dropped.
    for (const QString& Name : Calculators.split(QLatin1Char(',')))
        if (!Name.trimmed().isEmpty())
            S.Calculators << Name.trimmed();
    S.PasswordScrambleKey =
        Ini.ReadString(QStringLiteral("Security"), QStringLiteral("PasswordScrambleKey"));
    const int MaxList = Ini.ReadInteger(QStringLiteral("Limits"), QStringLiteral("MaxListEntries"),
                                        DefaultMaxListEntries);
    // Zero or a negative value falls back to the default.
    S.MaxListEntries = MaxList > 0 ? MaxList : DefaultMaxListEntries;
    S.BackOfficeFtpUser = Ini.ReadString(QStringLiteral("BackOfficeFtp"), QStringLiteral("User"));
    S.BackOfficeFtpPort =
        Ini.ReadInteger(QStringLiteral("BackOfficeFtp"), QStringLiteral("Port"), 21);
    S.ImageHost = Ini.ReadString(QStringLiteral("Web"), QStringLiteral("ImageHost")).trimmed();
    S.Limits = Options.Limits();
    return S;
}

TLoginSettings TLoginSettings::Load(TLocalSettings& Local, TSecretStore& Secrets,
                                    const QString& ScrambleKey)
{
    TIniFile& Ini = Local.Ini();
    TLoginSettings S;
    S.UserName = Ini.ReadString(Login, QStringLiteral("User")).trimmed();
    const QString Partner = Ini.ReadString(Login, QStringLiteral("Partner")).trimmed();
    // A partner name gets a trailing space so that it can sit directly before the title text.
    S.PartnerName = Partner.isEmpty() ? QString() : Partner + QLatin1Char(' ');
    S.StartTab = Ini.ReadInteger(Login, QStringLiteral("Start"), 1);
    S.LoginCount = Ini.ReadInteger(Login, QStringLiteral("times"), 0);
    S.Tmpid = Ini.ReadString(QStringLiteral("TradeParam"), QStringLiteral("Tmpid"));
    MigrateLegacyPassword(Ini, S, Secrets, ScrambleKey);
    // Saved at once, so the emptied Pwd key reaches the file even when nothing else changed.
    Local.Save();
    return S;
}

void TLoginSettings::ReadKept(TSecretStore& Secrets, QObject* Context,
                              std::function<void(const TLoginSettings&)> Done) const
{
    // Works on a copy captured in the lambda, so the caller's settings stay untouched and Done
    // receives the copy. Secrets is captured by reference and must outlive both callbacks.
    Secrets.CheckAvailable(
        Context, [S = *this, &Secrets, Context, Done = std::move(Done)](bool Available) mutable {
            S.CanKeepPassword = Available;
            // The store is read only when migration gave no password, the old one was not corrupt
            // and the store is available. Otherwise Done runs right after the check.
            if (!S.Password.isEmpty() || S.PasswordCorrupt || !Available) {
                Done(S);
                return;
            }
            Secrets.ReadPassword(S.UserName, Context,
                                 [S, Done = std::move(Done)](std::optional<QString> Kept) mutable {
                                     // When no password was kept, the password stays empty.
                                     S.Password = Kept.value_or(QString());
                                     Done(S);
                                 });
        });
}

bool TLoginSettings::Save(TLocalSettings& Local, TSecretStore& Secrets, bool Remember,
                          QString* FileError, QObject* Context,
                          std::function<void(bool Kept)> Kept) const
{
    TIniFile& Ini = Local.Ini();
    const QString User = UserName.trimmed();
    Ini.WriteString(Login, QStringLiteral("User"), User);
    // The count is stored as LoginCount + 1. Pwd is emptied on every save so that no password
    // lands in the file.
    Ini.WriteInteger(Login, QStringLiteral("times"), LoginCount + 1);
    Ini.WriteString(Login, QStringLiteral("Pwd"), QString());
    // The file is saved before the store call. The return value reports only the file; the store's
    // outcome goes to Kept.
    const bool Saved = Local.Save(FileError);
    if (Remember) {
        Secrets.WritePassword(User, Password.trimmed(), Context, std::move(Kept));
    } else {
        // Removal reports true to Kept whatever happened, and only when Kept is set.
        Secrets.RemovePassword(User, Context, [Kept = std::move(Kept)] {
            if (Kept)
                Kept(true);
        });
    }
    return Saved;
}

// Writes only the start tab, but saves the whole file.
bool SaveStartTab(TLocalSettings& Local, int StartTab, QString* Error)
{
    Local.Ini().WriteInteger(Login, QStringLiteral("Start"), StartTab);
    return Local.Save(Error);
}
