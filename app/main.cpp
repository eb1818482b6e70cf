#include "StartupLogin.h"
#include "core/DebugOutput.h"
#include "core/QtTranslations.h"
#include "core/TIniFile.h"
#include "core/TLogFile.h"
#include "core/TPathInfo.h"
#include "core/TProgramOptions.h"
#include "core/TStallProbe.h"
#include "core/Version.h"
#include "core/settings/TLocalSettings.h"
#include "core/settings/TOptionsSettings.h"
#include "net/NetLogging.h"
#include "platform/htmlview/WebPortMap.h"
#include "platform/htmlview/web/WebEngineSetup.h"
#include "ui/main/TKeychainSecretStore.h"
#include "ui/main/TfrmMain.h"
#include "ui/main/logic/TLoginInfo.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

TProgramOptions ReadOptions(int argc, char** argv)
{
    QStringList Arguments;
    for (int I = 1; I < argc; ++I)
        Arguments << QString::fromLocal8Bit(argv[I]);
    return TProgramOptions::Parse(Arguments);
}

// Answered before the window system is touched, so they work over ssh and in scripts.
bool AnswerInformationOptions(const TProgramOptions& Options)
{
    if (Options.ShowHelp)
        std::fputs(TProgramOptions::HelpText().toLocal8Bit().constData(), stdout);
    else if (Options.ShowVersion)
        std::fputs(TProgramOptions::VersionText().toLocal8Bit().constData(), stdout);
    return Options.ShowHelp || Options.ShowVersion;
}

// The log starts before the first window, so a failed start is in it too.
std::unique_ptr<TLogFile> StartLog(const TProgramOptions& Options)
{
    // The protocol trace holds private talk; it is written only when asked for (a
    // QT_LOGGING_RULES rule for "quillon.net" works as well).
    if (Options.Verbose)
        QLoggingCategory::setFilterRules(QString::fromLatin1(NetVerboseRules));
    QString Folder;
    try {
        Folder = PathInfo().LogPath();
    } catch (const std::exception& Error) {
        qWarning("no log file: %s", Error.what());
        return nullptr;
    }
    auto Log = std::make_unique<TLogFile>(Folder);
    Log->Install();
    LogInfo(lcQuillon(),
            QStringLiteral("Talvero Quillon " QUILLON_VERSION " started (Qt %1), data in %2")
                .arg(QString::fromLatin1(qVersion()), PathInfo().DataRoot()));
    return Log;
}

void SetUpLookAndLanguage(QApplication& App)
{
    if (!InstallQtTranslations(App))
        LogWarning(lcUi(), QStringLiteral("Qt's Chinese translations are not installed"));
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("quillon"),
        QIcon(PathInfo().InstallDataPath() + QStringLiteral("images/Quillon.png"))));
}

// [Service] WebPorts moves the service's fixed web ports for every page, card and notice bar.
void FollowServiceWebPorts(const TOptionsSettings& Settings)
{
    const QString Service = QStringLiteral("Service");
    const TIniFile& Ini = Settings.Ini();
    InstallWebPortMap(WebPortMap::Parse(
        Ini.ReadString(Service, QStringLiteral("WebPorts")),
        {Settings.Server().Host, Ini.ReadString(Service, QStringLiteral("WebHost"))}));
}

} // namespace

int main(int argc, char** argv)
{
    const TProgramOptions Options = ReadOptions(argc, argv);
    if (AnswerInformationOptions(Options))
        return 0;
    PrepareWebEngine();
    // Times its dispatches when stalls are to be logged, so the log says what held the window.
    TTimedApplication<QApplication> app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    QApplication::setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Talvero"));
    QApplication::setDesktopFileName(QStringLiteral("com.talvero.Quillon"));
    // Talk and shared-files windows are top-level windows of their own; the process ends only
    // through the main window's exit paths.
    QApplication::setQuitOnLastWindowClosed(false);
    const std::unique_ptr<TLogFile> Log = StartLog(Options);
    SetUpLookAndLanguage(app);
    // Read once here; every window gets them from the main window, none opens the files.
    const TOptionsSettings Settings = TOptionsSettings::Load(PathInfo().ConfigFile());
    TLocalSettings LocalSettings(PathInfo().LocalConfigFile());
    app.SetStallProbe(TStallProbe::StartIfAsked(Settings.Ini(), &app));
    FollowServiceWebPorts(Settings);

    TKeychainSecretStore Secrets;
    TfrmMain::TDeps Deps;
    Deps.Secrets = &Secrets;
    Deps.Options = &Settings;
    Deps.Local = &LocalSettings;
    TfrmMain Main(std::move(Deps));
    LogInOnStartWhenAsked(QApplication::arguments());
    if (!Main.ExecLogin())
        return 0;
    Main.showMaximized();
    return QApplication::exec();
}
