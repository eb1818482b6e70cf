#pragma once

#include "support/PythonServerProcess.h"

#include <QString>
#include <QStringList>

namespace quillon::test {

// A plain HTTP server (GET and HEAD) over Root on 127.0.0.1 and a free port; put it over the
// folder a LocalFtpServer writes to and a file stored by FTP comes back over HTTP. Stops with
// the object.
class LocalHttpServer
{
public:
    explicit LocalHttpServer(const QString& Root);

    quint16 port() const { return FProcess.port(); }
    // "http://127.0.0.1:<port>/", the address of Root.
    QString baseUrl() const;

    // Breaks every following body off after Bytes bytes while the headers still announce the
    // whole length, as a dropped connection would; -1 serves whole bodies again.
    void setCutAfter(qint64 Bytes);
    // Sends Bytes bytes of every following body and then holds the connection silent for half
    // a minute; -1 ends that.
    void setStallAfter(qint64 Bytes);

    // Requests answered or being answered, in order ("GET /u1/a.txt").
    QStringList requests() const { return FProcess.logLines(); }

private:
    void writeControl();

    PythonServerProcess FProcess;
    qint64 FCutAfter = -1;
    qint64 FStallAfter = -1;
};

} // namespace quillon::test
