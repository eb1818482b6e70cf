#include "cli/TCliOptions.h"
#include "cli/TCliSession.h"
#include "net/NetLogging.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char Byte = 1;
    [[maybe_unused]] const ssize_t Written = ::write(SignalPipe[1], &Byte, 1);
}

// An interrupt ends a tail run cleanly (exit code 0) instead of killing the process midway.
void InstallStopHandler(TCliSession& Session)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
        return;
    auto* Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &Session);
    QObject::connect(Notifier, &QSocketNotifier::activated, &Session, [&Session] {
        char Byte;
        [[maybe_unused]] const ssize_t Read = ::read(SignalPipe[0], &Byte, 1);
        Session.Stop();
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName("quillon-cli");
    QTextStream Out(stdout);
    QTextStream Err(stderr);

    const QStringList Args = App.arguments().mid(1);
    const QStringList Leading =
        Args.mid(0, Args.indexOf("--") < 0 ? Args.size() : Args.indexOf("--"));
    if (Leading.contains("--help") || Leading.contains("-h")) {
        Out << TCliOptions::HelpText();
        return CE_Ok;
    }
    QString Error;
    std::optional<TCliOptions> Options = TCliOptions::Parse(Args, Error);
    if (!Options) {
        Err << "quillon-cli: " << Error << "\n"
            << "Try quillon-cli --help." << Qt::endl;
        return CE_Usage;
    }
    // The client's protocol trace (secrets masked) only on request: standard error is for the
    // run's own messages. The link's warnings are among them only with --verbose: every failure
    // ends the run with its own line, and a refused link would otherwise be told three times.
    QLoggingCategory::setFilterRules(
        Options->Verbose ? QString::fromLatin1(NetVerboseRules)
                         : QStringLiteral("quillon.debug=false\nquillon.net.warning=false"));
    QTextStream In(stdin);
    if (!Options->ReadSecrets(In, QProcessEnvironment::systemEnvironment(), Error)) {
        Err << "quillon-cli: " << Error << Qt::endl;
        return CE_Usage;
    }

    TCliSession Session(std::move(*Options), Out, Err);
    QObject::connect(&Session, &TCliSession::Finished, &App, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    InstallStopHandler(Session);
    Session.Start();
    return App.exec();
}
