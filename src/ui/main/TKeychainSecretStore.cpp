#include "ui/main/TKeychainSecretStore.h"

#include "core/DebugOutput.h"

#include <chrono>
#include <future>
#include <memory>
#include <qt6keychain/keychain.h>

struct TKeychainSecretStore::TAnswer
{
    QKeychain::Error Error = QKeychain::OtherError;
    QString Text; // what a read found
};

namespace {

// Past the service's own time limit for one call.
constexpr std::chrono::seconds AnswerWait{30};

} // namespace

TKeychainSecretStore::TKeychainSecretStore(const QString& Service) : FService(Service) {}

TKeychainSecretStore::TAnswer
TKeychainSecretStore::Run(std::function<QKeychain::Job*(QObject* Parent)> Make)
{
    auto promise = std::make_shared<std::promise<TAnswer>>();
    std::future<TAnswer> answer = promise->get_future();
    FWorker.Post([this, Make, promise] {
        QKeychain::Job* job = Make(FWorker.Home());
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job* Done) {
            if (Done->error() != QKeychain::NoError && Done->error() != QKeychain::EntryNotFound)
                LogWarning(lcUi(), QStringLiteral("secret store: %1").arg(Done->errorString()));
            TAnswer result{Done->error(), {}};
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(Done))
                result.Text = read->textData();
            promise->set_value(result);
        });
        job->start();
    });
    if (answer.wait_for(AnswerWait) != std::future_status::ready) {
        LogWarning(lcUi(), QStringLiteral("secret store: no answer from the service"));
        return {};
    }
    return answer.get();
}

bool TKeychainSecretStore::Available()
{
    if (FAvailable)
        return *FAvailable;
    // Without a session bus the service cannot exist; asking anyway may start a bus daemon.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        FAvailable = false;
        return false;
    }
    const TAnswer probe = Run([this](QObject* Parent) {
        auto* job = new QKeychain::ReadPasswordJob(FService, Parent);
        job->setKey(QStringLiteral("~probe"));
        return job;
    });
    FAvailable = probe.Error == QKeychain::NoError || probe.Error == QKeychain::EntryNotFound;
    return *FAvailable;
}

std::optional<QString> TKeychainSecretStore::ReadPassword(const QString& UserName)
{
    if (!Available() || UserName.isEmpty())
        return std::nullopt;
    const TAnswer read = Run([this, UserName](QObject* Parent) {
        auto* job = new QKeychain::ReadPasswordJob(FService, Parent);
        job->setKey(UserName);
        return job;
    });
    if (read.Error != QKeychain::NoError)
        return std::nullopt;
    return read.Text;
}

bool TKeychainSecretStore::WritePassword(const QString& UserName, const QString& Password)
{
    if (!Available() || UserName.isEmpty())
        return false;
    return Run([this, UserName, Password](QObject* Parent) {
               auto* job = new QKeychain::WritePasswordJob(FService, Parent);
               job->setKey(UserName);
               job->setTextData(Password);
               return job;
           }).Error == QKeychain::NoError;
}

void TKeychainSecretStore::RemovePassword(const QString& UserName)
{
    if (!Available() || UserName.isEmpty())
        return;
    Run([this, UserName](QObject* Parent) {
        auto* job = new QKeychain::DeletePasswordJob(FService, Parent);
        job->setKey(UserName);
        return job;
    });
}
