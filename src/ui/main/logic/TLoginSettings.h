#pragma once

#include "core/RecordJson.h"
#include "core/TContentLimits.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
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
    bool CanKeepPassword = false; // a secret store is available; known after ReadKept

    // The file part. A password found in an old file entry is in Password and on its way to
    // the store.
    static TLoginSettings Load(TLocalSettings& Local, TSecretStore& Secrets,
                               const QString& ScrambleKey);
    // Asks the store what it keeps: Done gets these settings with CanKeepPassword set and,
    // unless the file gave one or held a corrupt one, the remembered password. Done runs only
    // while Context lives.
    void ReadKept(TSecretStore& Secrets, QObject* Context,
                  std::function<void(const TLoginSettings&)> Done) const;
    // After a successful login: the user name and the count go to Local.ini at once; false,
    // with the reason in FileError (when given), when it could not be written, which leaves it
    // as it was. The password goes to the secret store when Remember is ticked (is removed from
    // it otherwise); Kept is told later, while Context lives, whether a password to remember
    // could be kept.
    bool Save(TLocalSettings& Local, TSecretStore& Secrets, bool Remember, QString* FileError,
              QObject* Context, std::function<void(bool Kept)> Kept) const;
};

// Local.ini [Login] Start. False, with the reason in Error, when the file could not be written.
bool SaveStartTab(TLocalSettings& Local, int StartTab, QString* Error = nullptr);
