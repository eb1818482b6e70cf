#pragma once

#include "ui/main/logic/TSecretStore.h"

// The desktop's secret service through qtkeychain. Each call waits for its job in a local event
// loop; jobs end within the service's own time limits.
class TKeychainSecretStore : public TSecretStore
{
public:
    explicit TKeychainSecretStore(const QString& Service = QStringLiteral("Talvero Quillon"));

    bool Available() override;
    std::optional<QString> ReadPassword(const QString& UserName) override;
    bool WritePassword(const QString& UserName, const QString& Password) override;
    void RemovePassword(const QString& UserName) override;

private:
    QString FService;
    std::optional<bool> FAvailable;
};
