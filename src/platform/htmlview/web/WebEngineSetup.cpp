#include "platform/htmlview/web/WebEngineSetup.h"

#include "core/DebugOutput.h"

#include <QByteArray>
#include <QList>
#include <unistd.h>

namespace {

bool SandboxTurnedOff = false;
bool Reported = false;

} // namespace

void PrepareWebEngine()
{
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
    Reported = true;
    qCInfo(lcQuillon) << "running as root: the web engine starts without its sandbox"
                         " (--no-sandbox); run the program as an ordinary user to keep it";
}
