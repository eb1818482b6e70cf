/*
 * Prepares the web engine and hooks the port map into the default profile. PrepareWebEngine only
 * sets environment variables, so it must run before the engine is created. ReportWebEngineSetup
 * logs once afterwards, from the flag it left.
 */
#include "platform/htmlview/web/WebEngineSetup.h"

#include "core/DebugOutput.h"
#include "platform/htmlview/WebPortMap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <unistd.h>

namespace {

bool SandboxTurnedOff = false;
bool Reported = false;

} // namespace

void PrepareWebEngine()
{
    // Only a process with effective user id 0 is changed; sandbox settings already present are
    // left alone.
    if (geteuid() != 0)
        return;
    const QByteArray Flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
        Flags.split(' ').contains("--no-sandbox"))
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            Flags.isEmpty() ? QByteArray("--no-sandbox") : Flags + " --no-sandbox");
    SandboxTurnedOff = true;
}

void ReportWebEngineSetup()
{
    if (!SandboxTurnedOff || Reported)
        return;
    // Later calls stay silent.
    Reported = true;
    qCInfo(lcQuillon) << "running as root: the web engine starts without its sandbox"
                         " (--no-sandbox); run the program as an ordinary user to keep it";
}

namespace {

class PortMapInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    PortMapInterceptor(WebPortMap Map, QObject* Parent)
        : QWebEngineUrlRequestInterceptor(Parent), FMap(std::move(Map))
    {}

    void interceptRequest(QWebEngineUrlRequestInfo& Info) override
    {
        const QUrl Moved = FMap.Apply(Info.requestUrl());
        // Only an address the map moves is redirected; any other request passes untouched.
        if (Moved != Info.requestUrl())
            Info.redirect(Moved);
    }

private:
    WebPortMap FMap;
};

} // namespace

void InstallWebPortMap(const WebPortMap& Map)
{
    if (Map.IsEmpty())
        return;
    // An empty map installs nothing; the interceptor is owned by the application object.
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(
        new PortMapInterceptor(Map, QCoreApplication::instance()));
}
