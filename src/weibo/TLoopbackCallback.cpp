#include "TLoopbackCallback.h"

#include <QTcpSocket>
#include <QUrl>

namespace {

const QByteArray CallbackPath = "/callback";
// Caps both the bytes read for one request line and how much may pile up before reading without a
// newline.
constexpr qsizetype MaxRequestBytes = 16 * 1024;

QByteArray ReplyPage(const QString& Text)
{
    const QByteArray body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                           "</head><body><p>%1</p></body></html>")
                                .arg(Text)
                                .toUtf8();
    // Content-Length counts the UTF-8 bytes of the body, not its characters; the page text is
    // Chinese and takes several bytes per character.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

TLoopbackCallback::TLoopbackCallback(QObject* Parent) : QObject(Parent)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TLoopbackCallback::OnConnection);
}

bool TLoopbackCallback::Listen()
{
    // Port 0 lets the system choose a free port; serverPort then reports which one.
    return FServer.listen(QHostAddress::LocalHost, 0);
}

QString TLoopbackCallback::CallbackUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2")
        .arg(FServer.serverPort())
        .arg(QString::fromLatin1(CallbackPath));
}

void TLoopbackCallback::OnConnection()
{
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        // Each socket deletes itself once its connection ends.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Waits until a full line has arrived, or until 16 KiB have come without one; a
            // request line split across packets is then read whole.
            if (!socket->canReadLine() && socket->bytesAvailable() < MaxRequestBytes)
                return;
            // Only the request line matters: "GET /callback?... HTTP/1.1".
            const QList<QByteArray> parts = socket->readLine(MaxRequestBytes).trimmed().split(' ');
            const QUrl target = parts.size() >= 2 ? QUrl::fromEncoded(parts[1]) : QUrl();
            // Once a result is held, every further request gets a 404, and so does any non-GET or
            // any other path, such as /favicon.ico.
            if (FResult || parts.value(0) != "GET" || target.path().toUtf8() != CallbackPath) {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: "
                              "close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            // QUrlQuery keeps the values still encoded; the reader decodes them with
            // QUrl::FullyDecoded.
            FResult = QUrlQuery(target);
            socket->write(ReplyPage(QStringLiteral("授权已完成，请回到程序。")));
            socket->disconnectFromHost();
            // The server is closed so no new connections are accepted. Received is emitted last,
            // so its handlers already find FResult set.
            FServer.close();
            Q_EMIT Received();
        });
    }
}
