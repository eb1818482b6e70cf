#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace quillon::test {

// An HTTP server inside the test process, on 127.0.0.1 and a free port, that serves the bodies
// it is given and remembers every path asked for; what a view fetched, or did not, can then be
// checked. One request per connection. Unknown paths get 404.
class RecordingHttpServer : public QObject
{
    Q_OBJECT

public:
    RecordingHttpServer();

    quint16 port() const { return FServer.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString origin() const;

    void serve(const QString& Path, const QByteArray& Body,
               const QByteArray& ContentType = "application/octet-stream");
    QStringList requests() const { return FRequests; }

Q_SIGNALS:
    void requested(const QString& Path);

private:
    void onConnection();

    QTcpServer FServer;
    QHash<QString, QPair<QByteArray, QByteArray>> FBodies;
    QStringList FRequests;
};

} // namespace quillon::test
