#pragma once

#include "core/RecordJson.h"
#include "core/TContentLimits.h"

#include <QString>
#include <QStringList>

class TLocalSettings;
class TOptionsSettings;
class TSecretStore;

// Deployment settings from TVOption.ini that the login and the main window need. None has a
// built-in value apart from the updater, which defaults to the program folder's "Update", the
// desktop calculators to try, and the list limit.
struct TServiceSettings
{
    QString ServerHost;          // TServerSettings::Host, as written
    QString PublicWebAddress;    // [Service] PublicWebAddress, named in the version message
    QString WebHost;             // [Service] WebHost, serves the notice page
    QString DownloadAddress;     // [Service] DownloadAddress, in the share text
    QString UpdaterCommand;      // [Updater] Command
    QStringList Calculators;     // [Programs] Calculators, a comma list tried in order
    QString PasswordScrambleKey; // [Security] PasswordScrambleKey, reads old saved passwords
    QString BackOfficeFtpUser;   // [BackOfficeFtp] User; the password: BackOfficeFtpPassword()
    int BackOfficeFtpPort = 21;
    int MaxListEntries = DefaultMaxListEntries; // [Limits] MaxListEntries: contacts or members
    QString ImageHost;                          // [Web] ImageHost, the old image server
    TContentLimits Limits;                      // [Limits]

    // BinPath is the program folder, where the updater is looked for.
    static TServiceSettings Load(const TOptionsSettings& Options, const QString& BinPath);
};

// What the login form keeps between runs (Local.ini [Login] and [TradeParam]). The password
// itself lives in the secret store; an old scrambled Pwd entry is read once, moved there and
// emptied.
struct TLoginSettings
{
    QString UserName;
    QString Password;
    QString PartnerName; // trimmed Partner plus one blank, or empty
    int StartTab = 1;
    int LoginCount = 0;
    QString Tmpid;
    bool PasswordCorrupt = false; // an old saved password of odd length
    bool CanKeepPassword = false; // a secret store is available

    static TLoginSettings Load(TLocalSettings& Local, TSecretStore& Secrets,
                               const QString& ScrambleKey);
    // After a successful login: the user name, the count, and the password in the secret store
    // when Remember is ticked (removed from it otherwise). False when a password to remember
    // could not be kept.
    // FileError (when given) gets the reason Local.ini could not be written, which leaves it
    // as it was.
    bool Save(TLocalSettings& Local, TSecretStore& Secrets, bool Remember,
              QString* FileError = nullptr) const;
};

// Local.ini [Login] Start. False, with the reason in Error, when the file could not be written.
bool SaveStartTab(TLocalSettings& Local, int StartTab, QString* Error = nullptr);
