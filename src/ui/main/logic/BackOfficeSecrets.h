#pragma once

#include <QString>
#include <functional>

class QObject;
class TSecretStore;
struct TBackOfficeSettings;
struct TServiceSettings;

using TSecretHandler = std::function<void(const QString& Secret)>;

// Secrets that deployments used to write into TVOption.ini. An entry still there is read once,
// put into the secret store under Name and emptied in the file once the store has shown it
// back; from then on the store answers. While no store can keep it, the entry stays where it
// is and is used from there, so a machine without a secret service loses nothing. Done gets
// the secret, empty when neither has it, later and only while Context lives.
void MoveSecretOutOfIni(const QString& IniFile, const QString& Section, const QString& Key,
                        TSecretStore& Secrets, const QString& Name, QObject* Context,
                        TSecretHandler Done);

// [BackOffice] ResetPassword, the password "重置密码" gives an account, for this database: Done
// gets Settings with it filled in.
void LoadResetPassword(TBackOfficeSettings Settings, const QString& OptionsFile,
                       TSecretStore& Secrets, QObject* Context,
                       std::function<void(TBackOfficeSettings)> Done);

// [BackOfficeFtp] Password, of the file-server account the expert photos go through.
void BackOfficeFtpPassword(const TServiceSettings& Service, const QString& OptionsFile,
                           TSecretStore& Secrets, QObject* Context, TSecretHandler Done);
