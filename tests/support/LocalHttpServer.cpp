/*
 * Runs the HTTP script over an absolute Root and passes the cut and stall settings on as one
 * control object.
 */
#include "LocalHttpServer.h"

#include <QDir>
#include <QJsonObject>

namespace quillon::test {

LocalHttpServer::LocalHttpServer(const QString& Root)
    : FProcess(QStringLiteral("LocalHttpServer.py"),
               {QDir(Root).absolutePath(), QStringLiteral("%CONTROL%"), QStringLiteral("%LOG%")})
{}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void LocalHttpServer::setCutAfter(qint64 Bytes)
{
    FCutAfter = Bytes;
    writeControl();
}

void LocalHttpServer::setStallAfter(qint64 Bytes)
{
    FStallAfter = Bytes;
    writeControl();
}

void LocalHttpServer::writeControl()
{
    // Both settings go out on every write, -1 meaning off for each, so changing one keeps the
    // other.
    FProcess.writeControl(
        {{QStringLiteral("cut_after"), FCutAfter}, {QStringLiteral("stall_after"), FStallAfter}});
}

} // namespace quillon::test
