#pragma once

#include "ui/main/logic/TSecretStore.h"

#include <QMap>

namespace quillon::test {

// An in-memory secret store; with Present false it behaves like a session without a secret
// service.
class FakeSecretStore : public TSecretStore
{
public:
    bool Present = true;
    QMap<QString, QString> Passwords;

    bool Available() override { return Present; }
    std::optional<QString> ReadPassword(const QString& UserName) override
    {
        if (!Present || !Passwords.contains(UserName))
            return std::nullopt;
        return Passwords.value(UserName);
    }
    bool WritePassword(const QString& UserName, const QString& Password) override
    {
        if (!Present)
            return false;
        Passwords.insert(UserName, Password);
        return true;
    }
    void RemovePassword(const QString& UserName) override { Passwords.remove(UserName); }
};

} // namespace quillon::test
