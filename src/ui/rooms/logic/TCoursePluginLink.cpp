/*
 * Listens on a named local channel for the course plug-in. Each line received is split on spaces,
 * and a line whose first field is the greeting code is answered and reported through Greeted, with
 * its third field read as a number. Listen must succeed before any connection can arrive.
 */
#include "TCoursePluginLink.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int GreetingMessage = 3026;

} // namespace

TCoursePluginLink::TCoursePluginLink(QObject* Parent)
    : QObject(Parent), FServer(new QLocalServer(this))
{
    connect(FServer, &QLocalServer::newConnection, this, &TCoursePluginLink::OnNewConnection);
}

TCoursePluginLink::~TCoursePluginLink() = default;

bool TCoursePluginLink::Listen(const QString& ChannelName, QString* Error)
{
    // A leftover server of the same name is removed first, so listening can succeed after an
    // earlier run left one behind. Error is filled only when it is non-null.
    QLocalServer::removeServer(ChannelName);
    if (FServer->listen(ChannelName))
        return true;
    if (Error)
        *Error = FServer->errorString();
    return false;
}

QString TCoursePluginLink::ChannelName() const
{
    return FServer->serverName();
}

void TCoursePluginLink::OnNewConnection()
{
    // All pending connections are taken in one pass, and each socket deletes itself once it
    // disconnects.
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only complete lines are read, so a partial line waits for a later readyRead. Lines
            // with any other first field are skipped.
            while (socket->canReadLine()) {
                const QList<QByteArray> parts = socket->readLine().trimmed().split(' ');
                if (parts.value(0).toInt() != GreetingMessage)
                    continue;
                socket->write(QByteArray::number(GreetingMessage) + " 0 0\n");
                // A missing or non-numeric third field gives 0.
                Q_EMIT Greeted(parts.value(2).toULongLong());
            }
        });
    }
}
