#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace quillon::test {

// A D-Bus daemon of the test's own, so desktop services can be played without touching the
// session the tests run in. Throws when the daemon does not come up.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // A new connection to the daemon under Name.
    QDBusConnection Connect(const QString& Name);
    // For programs and libraries that find the bus through DBUS_SESSION_BUS_ADDRESS.
    QString Address() const { return FAddress; }

private:
    QProcess FDaemon;
    QString FAddress;
    QStringList FNames;
};

} // namespace quillon::test
