#pragma once

#include "core/TWorker.h"
#include "ui/main/logic/TSecretStore.h"

#include <functional>

namespace QKeychain {
class Job;
}

// The desktop's secret service through qtkeychain. Its jobs need an event loop, so they run on
// a worker of the store's own; each call waits for its answer without running the caller's
// events, so no handler of the window can run in the middle of a login. The service answers
// within its own time limits, and a call gives up after a bounded wait.
class TKeychainSecretStore : public TSecretStore
{
public:
    explicit TKeychainSecretStore(const QString& Service = QStringLiteral("Talvero Quillon"));

    bool Available() override;
    std::optional<QString> ReadPassword(const QString& UserName) override;
    bool WritePassword(const QString& UserName, const QString& Password) override;
    void RemovePassword(const QString& UserName) override;

private:
    struct TAnswer;
    // Makes a job (parented to the worker's home) and runs it to its end there.
    TAnswer Run(std::function<QKeychain::Job*(QObject* Parent)> Make);

    QString FService;
    std::optional<bool> FAvailable;
    TWorker FWorker{QStringLiteral("secret store")};
};
