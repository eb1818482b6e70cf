/*
 * Builds a port-to-port table and a set of host names from settings text. Apply moves an http
 * address's port only when both its host and its port are found there.
 */
#include "platform/htmlview/WebPortMap.h"

namespace {

int Port(const QString& Text)
{
    bool Ok = false;
    const int Value = Text.trimmed().toInt(&Ok);
    // Non-numeric or out-of-range text gives 0, which Parse skips as no port.
    return Ok && Value > 0 && Value < 65536 ? Value : 0;
}

} // namespace

WebPortMap WebPortMap::Parse(const QString& Ports, const QStringList& Hosts)
{
    WebPortMap Map;
    for (const QString& Pair : Ports.split(u',', Qt::SkipEmptyParts)) {
        const QStringList Sides = Pair.split(u'=');
        const int From = Sides.size() == 2 ? Port(Sides[0]) : 0;
        const int To = Sides.size() == 2 ? Port(Sides[1]) : 0;
        if (From && To)
            Map.FPorts.insert(From, To);
    }
    for (const QString& Host : Hosts) {
        // A host setting may carry a port ("host:81"); the map is about the name.
        const QString Name = QUrl(QStringLiteral("http://") + Host.trimmed()).host();
        if (!Name.isEmpty())
            Map.FHosts.insert(Name);
    }
    return Map;
}

QUrl WebPortMap::Apply(const QUrl& Url) const
{
    if (Url.scheme() != QLatin1String("http") || !FHosts.contains(Url.host()))
        return Url;
    const auto To = FPorts.constFind(Url.port(80));
    if (To == FPorts.constEnd())
        return Url;
    QUrl Moved = Url;
    Moved.setPort(*To);
    return Moved;
}
