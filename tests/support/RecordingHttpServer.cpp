/*
 * Runs a minimal HTTP responder on a loopback port. serve fills a table of body and content type
 * per path. Each connection's first request line is recorded, answered from that table and closed,
 * and then requested is emitted.
 */
#include "RecordingHttpServer.h"

#include <QTcpSocket>
#include <stdexcept>

namespace quillon::test {

RecordingHttpServer::RecordingHttpServer()
{
    if (!FServer.listen(QHostAddress::LocalHost))
        throw std::runtime_error("cannot listen on 127.0.0.1");
    connect(&FServer, &QTcpServer::newConnection, this, &RecordingHttpServer::onConnection);
}

QString RecordingHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void RecordingHttpServer::serve(const QString& Path, const QByteArray& Body,
                                const QByteArray& ContentType)
{
    // A later call for the same path replaces the earlier body.
    FBodies.insert(Path, {ContentType, Body});
}

void RecordingHttpServer::onConnection()
{
    while (QTcpSocket* Socket = FServer.nextPendingConnection()) {
        connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
        connect(Socket, &QTcpSocket::readyRead, Socket, [this, Socket] {
            // Waits for a complete request line. The answered flag makes later lines on the same
            // socket, such as headers, do nothing.
            if (!Socket->canReadLine() || Socket->property("answered").toBool())
                return;
            // "GET /a.txt HTTP/1.1" splits into three parts and gives Path "/a.txt". The target is
            // used raw, so a query string stays part of the path that is looked up.
            const QList<QByteArray> RequestLine = Socket->readLine().trimmed().split(' ');
            if (RequestLine.size() < 2)
                return Socket->disconnectFromHost();
            Socket->setProperty("answered", true);
            const QString Path = QString::fromUtf8(RequestLine[1]);
            FRequests.append(Path);
            const auto Found = FBodies.constFind(Path);
            QByteArray Response;
            if (Found == FBodies.constEnd()) {
                Response =
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            } else {
                Response = "HTTP/1.1 200 OK\r\nContent-Type: " + Found->first +
                           "\r\nContent-Length: " + QByteArray::number(Found->second.size()) +
                           "\r\nConnection: close\r\n\r\n" + Found->second;
            }
            Socket->write(Response);
            Socket->disconnectFromHost();
            Q_EMIT requested(Path);
        });
    }
}

} // namespace quillon::test
