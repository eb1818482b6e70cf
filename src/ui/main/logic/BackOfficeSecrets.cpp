#include "ui/main/logic/BackOfficeSecrets.h"

#include "backoffice/TBackOfficeSettings.h"
#include "core/TIniFile.h"
#include "ui/main/logic/TLoginSettings.h"
#include "ui/main/logic/TSecretStore.h"

QString MoveSecretOutOfIni(const QString& IniFile, const QString& Section, const QString& Key,
                           TSecretStore& Secrets, const QString& Name)
{
    TIniFile Ini(IniFile);
    const QString Written = Ini.ReadString(Section, Key);
    if (Written.isEmpty())
        return Secrets.ReadPassword(Name).value_or(QString());
    if (Secrets.WritePassword(Name, Written) && Secrets.ReadPassword(Name) == Written)
        Ini.DeleteKey(Section, Key);
    return Written;
}

void LoadResetPassword(TBackOfficeSettings& Settings, const QString& OptionsFile,
                       TSecretStore& Secrets)
{
    Settings.ResetPassword = MoveSecretOutOfIni(
        OptionsFile, QStringLiteral("BackOffice"), QStringLiteral("ResetPassword"), Secrets,
        QStringLiteral("backoffice-reset:") + Settings.Describe());
}

QString BackOfficeFtpPassword(const TServiceSettings& Service, const QString& OptionsFile,
                              TSecretStore& Secrets)
{
    return MoveSecretOutOfIni(OptionsFile, QStringLiteral("BackOfficeFtp"),
                              QStringLiteral("Password"), Secrets,
                              QStringLiteral("backoffice-ftp:%1@%2:%3")
                                  .arg(Service.BackOfficeFtpUser, Service.ServerHost)
                                  .arg(Service.BackOfficeFtpPort));
}
