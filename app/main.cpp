#include "core/TPathInfo.h"
#include "ui/main/TKeychainSecretStore.h"
#include "ui/main/TLoginInfo.h"
#include "ui/main/TfrmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    QApplication::setOrganizationName(QStringLiteral("Talvero"));
    // Talk and shared-files windows are top-level windows of their own; the process ends only
    // through the main window's exit paths.
    QApplication::setQuitOnLastWindowClosed(false);
    PathInfo();

    TKeychainSecretStore Secrets;
    TfrmMain::TDeps Deps;
    Deps.Secrets = &Secrets;
    TfrmMain Main(std::move(Deps));
    if (!Main.ExecLogin())
        return 0;
    Main.showMaximized();
    return QApplication::exec();
}
