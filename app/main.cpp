#include "core/TIniFile.h"
#include "core/TPathInfo.h"
#include "core/TStallProbe.h"
#include "net/NetLogging.h"
#include "ui/main/TKeychainSecretStore.h"
#include "ui/main/TLoginInfo.h"
#include "ui/main/TfrmMain.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    QApplication::setOrganizationName(QStringLiteral("Talvero"));
    // Talk and shared-files windows are top-level windows of their own; the process ends only
    // through the main window's exit paths.
    QApplication::setQuitOnLastWindowClosed(false);
    // The protocol trace holds private talk; it goes to standard error only when asked for
    // (a QT_LOGGING_RULES rule for "quillon.net" works as well).
    if (QApplication::arguments().contains(QStringLiteral("--verbose")))
        QLoggingCategory::setFilterRules(QString::fromLatin1(NetVerboseRules));
    PathInfo();
    TStallProbe::StartIfAsked(TIniFile(PathInfo().ConfigFile()), &app);

    TKeychainSecretStore Secrets;
    TfrmMain::TDeps Deps;
    Deps.Secrets = &Secrets;
    TfrmMain Main(std::move(Deps));
    if (!Main.ExecLogin())
        return 0;
    Main.showMaximized();
    return QApplication::exec();
}
