/*
 * Starts a dbus-daemon child that lives as long as the object and reads the bus address it prints
 * on standard output. It then hands out named connections to that address, and the destructor
 * drops each of them before killing the daemon.
 */
#include "support/PrivateSessionBus.h"

#include <stdexcept>

namespace quillon::test {

PrivateSessionBus::PrivateSessionBus()
{
    FDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!FDaemon.waitForStarted(10000))
        throw std::runtime_error("dbus-daemon did not start");
    // Loops until a whole address line is buffered, allowing up to 10 s per wait, because the
    // address may arrive in pieces.
    while (!FDaemon.canReadLine())
        if (!FDaemon.waitForReadyRead(10000))
            throw std::runtime_error("dbus-daemon printed no address");
    FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    for (const QString& Name : FNames)
        QDBusConnection::disconnectFromBus(Name);
    FDaemon.kill();
    FDaemon.waitForFinished(5000);
}

QDBusConnection PrivateSessionBus::Connect(const QString& Name)
{
    FNames.append(Name);
    return QDBusConnection::connectToBus(FAddress, Name);
}

} // namespace quillon::test
