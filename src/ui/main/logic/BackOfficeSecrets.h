#pragma once

#include <QString>

class TSecretStore;
struct TBackOfficeSettings;
struct TServiceSettings;

// Secrets that deployments used to write into TVOption.ini. An entry still there is read once,
// put into the secret store under Name and emptied in the file; from then on the store answers.
// While no store can keep it, the entry stays where it is and is used from there, so a machine
// without a secret service loses nothing. Empty when neither has it.
QString MoveSecretOutOfIni(const QString& IniFile, const QString& Section, const QString& Key,
                           TSecretStore& Secrets, const QString& Name);

// [BackOffice] ResetPassword, the password "重置密码" gives an account, for this database.
void LoadResetPassword(TBackOfficeSettings& Settings, const QString& OptionsFile,
                       TSecretStore& Secrets);

// [BackOfficeFtp] Password, of the file-server account the expert photos go through.
QString BackOfficeFtpPassword(const TServiceSettings& Service, const QString& OptionsFile,
                              TSecretStore& Secrets);
