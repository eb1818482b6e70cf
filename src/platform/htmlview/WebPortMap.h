#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

// The service's own web servers answer on fixed ports (80, 81, 82). A deployment that serves
// them elsewhere (behind a port forward, or on loopback without the rights to bind those ports)
// names the ports it really uses; every web view then asks there, whoever built the address.
// Only the service's own hosts are moved: an outside portal on the same port is left alone.
class WebPortMap
{
public:
    // Ports: "81=8081, 82=8082" (a port with no scheme's default is 80). Hosts: the service's
    // host names. Pairs that are not two ports are skipped.
    static WebPortMap Parse(const QString& Ports, const QStringList& Hosts);

    bool IsEmpty() const { return FPorts.isEmpty() || FHosts.isEmpty(); }
    // Url with its port moved; Url itself when the map does not cover it.
    QUrl Apply(const QUrl& Url) const;

private:
    QHash<int, int> FPorts;
    QSet<QString> FHosts;
};
