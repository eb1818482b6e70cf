#pragma once

#include <QString>
#include <optional>

// Where a remembered login password is kept: the desktop's secret service, never a settings
// file. Implementations may find no service at all (a bare session, a CI machine); then
// nothing can be kept and the login form says so.
class TSecretStore
{
public:
    virtual ~TSecretStore() = default;

    virtual bool Available() = 0;
    virtual std::optional<QString> ReadPassword(const QString& UserName) = 0;
    // False when the password could not be kept.
    virtual bool WritePassword(const QString& UserName, const QString& Password) = 0;
    virtual void RemovePassword(const QString& UserName) = 0;
};
