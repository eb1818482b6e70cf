/*
 * Hands links the user follows to the desktop browser, or to a replaceable opener held in a
 * function-local static, only after checking the scheme.
 */
#include "platform/htmlview/ExternalLinks.h"

#include <QDesktopServices>

namespace {

TExternalOpener& Opener()
{
    static TExternalOpener Value;
    return Value;
}

} // namespace

bool OpenExternalLink(const QUrl& Url)
{
    // Lower-casing lets "HTTP" and "Https" through, while file: or any other scheme returns false
    // and opens nothing.
    const QString Scheme = Url.scheme().toLower();
    if (Scheme != QLatin1String("http") && Scheme != QLatin1String("https"))
        return false;
    if (Opener())
        Opener()(Url);
    else
        QDesktopServices::openUrl(Url);
    return true;
}

void SetExternalOpener(TExternalOpener NewOpener)
{
    Opener() = std::move(NewOpener);
}
