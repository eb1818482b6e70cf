/*
 * Moves back-office passwords out of the options INI file and into the secret store. Both loaders
 * name a store entry after the connection they serve and leave the rest to MoveSecretOutOfIni.
 * That function chains the write, the read-back and the key deletion through store callbacks, so
 * results reach Done later instead of being returned.
 */
#include "ui/main/logic/BackOfficeSecrets.h"

#include "backoffice/TBackOfficeSettings.h"
#include "core/TIniFile.h"
#include "ui/main/logic/TLoginSettings.h"
#include "ui/main/logic/TSecretStore.h"

void MoveSecretOutOfIni(const QString& IniFile, const QString& Section, const QString& Key,
                        TSecretStore& Secrets, const QString& Name, QObject* Context,
                        TSecretHandler Done)
{
    const QString Written = TIniFile(IniFile).ReadString(Section, Key);
    // There is no entry in the file, so the store is the only source, and a missing store value
    // reaches Done as an empty string.
    if (Written.isEmpty()) {
        Secrets.ReadPassword(Name, Context, [Done = std::move(Done)](std::optional<QString> Kept) {
            Done(Kept.value_or(QString()));
        });
        return;
    }
    Secrets.WritePassword(
        Name, Written, Context, [=, &Secrets, Done = std::move(Done)](bool Kept) mutable {
            if (!Kept) {
                Done(Written);
                return;
            }
            // Only a value the store gives back is safe to drop from the file.
            Secrets.ReadPassword(Name, Context,
                                 [=, Done = std::move(Done)](std::optional<QString> Back) {
                                     // If the store accepts the write but then returns nothing or
                                     // a different value, the file entry stays in place; Done gets
                                     // the file's value either way.
                                     if (Back == Written)
                                         TIniFile(IniFile).DeleteKey(Section, Key);
                                     Done(Written);
                                 });
        });
}

void LoadResetPassword(TBackOfficeSettings Settings, const QString& OptionsFile,
                       TSecretStore& Secrets, QObject* Context,
                       std::function<void(TBackOfficeSettings)> Done)
{
    // Describe() in the entry name keeps each database's reset password apart.
    const QString Name = QStringLiteral("backoffice-reset:") + Settings.Describe();
    MoveSecretOutOfIni(
        OptionsFile, QStringLiteral("BackOffice"), QStringLiteral("ResetPassword"), Secrets, Name,
        Context,
        [Settings = std::move(Settings), Done = std::move(Done)](const QString& Secret) mutable {
            Settings.ResetPassword = Secret;
            Done(std::move(Settings));
        });
}

void BackOfficeFtpPassword(const TServiceSettings& Service, const QString& OptionsFile,
                           TSecretStore& Secrets, QObject* Context, TSecretHandler Done)
{
    MoveSecretOutOfIni(OptionsFile, QStringLiteral("BackOfficeFtp"), QStringLiteral("Password"),
                       Secrets,
                       QStringLiteral("backoffice-ftp:%1@%2:%3")
                           .arg(Service.BackOfficeFtpUser, Service.ServerHost)
                           .arg(Service.BackOfficeFtpPort),
                       Context, std::move(Done));
}
