#include "ui/main/TKeychainSecretStore.h"

#include "core/DebugOutput.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end; true when it ended without error.
bool RunJob(QKeychain::Job& Job)
{
    Job.setAutoDelete(false);
    QEventLoop Loop;
    QObject::connect(&Job, &QKeychain::Job::finished, &Loop, &QEventLoop::quit);
    Job.start();
    Loop.exec();
    if (Job.error() != QKeychain::NoError && Job.error() != QKeychain::EntryNotFound)
        LogWarning(lcUi(), QStringLiteral("secret store: %1").arg(Job.errorString()));
    return Job.error() == QKeychain::NoError;
}

} // namespace

TKeychainSecretStore::TKeychainSecretStore(const QString& Service) : FService(Service) {}

bool TKeychainSecretStore::Available()
{
    if (FAvailable)
        return *FAvailable;
    // Without a session bus the service cannot exist; asking anyway may start a bus daemon.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        FAvailable = false;
        return false;
    }
    QKeychain::ReadPasswordJob Probe(FService);
    Probe.setKey(QStringLiteral("~probe"));
    RunJob(Probe);
    FAvailable = Probe.error() == QKeychain::NoError || Probe.error() == QKeychain::EntryNotFound;
    return *FAvailable;
}

std::optional<QString> TKeychainSecretStore::ReadPassword(const QString& UserName)
{
    if (!Available() || UserName.isEmpty())
        return std::nullopt;
    QKeychain::ReadPasswordJob Job(FService);
    Job.setKey(UserName);
    if (!RunJob(Job))
        return std::nullopt;
    return Job.textData();
}

bool TKeychainSecretStore::WritePassword(const QString& UserName, const QString& Password)
{
    if (!Available() || UserName.isEmpty())
        return false;
    QKeychain::WritePasswordJob Job(FService);
    Job.setKey(UserName);
    Job.setTextData(Password);
    return RunJob(Job);
}

void TKeychainSecretStore::RemovePassword(const QString& UserName)
{
    if (!Available() || UserName.isEmpty())
        return;
    QKeychain::DeletePasswordJob Job(FService);
    Job.setKey(UserName);
    RunJob(Job);
}
