/*
 * Starts a private pulseaudio as a child process, with a null sink and a null source on an
 * anonymous Unix socket in a temporary folder, waits for that socket, and only then points
 * PULSE_SERVER and XDG_RUNTIME_DIR at it. Any failure leaves those variables alone and records the
 * reason. The destructor stops the server and puts both variables back as they were.
 */
#include "NullAudioSink.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace quillon::test {

// qgetenv gives a null array for an unset variable, which lets the destructor tell unset from set
// but empty.
NullAudioSink::NullAudioSink()
    : FOldServer(qgetenv("PULSE_SERVER")), FOldRuntime(qgetenv("XDG_RUNTIME_DIR"))
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        FReason = QStringLiteral("pulseaudio is not installed (scripts/setup installs it)");
        return;
    }
    const QString socket = FRuntime.filePath(QStringLiteral("native"));
    // The server runs in the foreground as our child, so it ends with the test even when the
    // test crashes; no default script, so nothing reaches for real devices or the session bus.
    FServer.setProgram(program);
    FServer.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                          QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--system=false"),
                          QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                          QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=quillon_null"),
                          // A silent microphone for recording tests: the sound layer does not
                          // offer a sink's monitor as an input.
                          QStringLiteral("-L"),
                          QStringLiteral("module-null-source source_name=quillon_null_source"),
                          QStringLiteral("-L"),
                          QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") +
                              socket});
    // HOME and XDG_RUNTIME_DIR point into the temporary folder, so the server keeps its files
    // there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    env.insert(QStringLiteral("HOME"), FRuntime.path());
    FServer.setProcessEnvironment(env);
    FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FServer.start();
    if (!FServer.waitForStarted(5000)) {
        FReason = QStringLiteral("pulseaudio did not start: ") + FServer.errorString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls every 50 ms for up to 10 s, stopping early if the server exits.
    while (!QFileInfo::exists(socket) && clock.elapsed() < 10000 &&
           FServer.state() == QProcess::Running)
        QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        FReason = QStringLiteral("pulseaudio started but offered no socket");
        // A server that offered no socket is killed, so nothing is left running.
        FServer.kill();
        FServer.waitForFinished(3000);
        return;
    }
    // Set only now, so a failed start never redirects the process's audio.
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit());
}

NullAudioSink::~NullAudioSink()
{
    // terminate first and kill after 5 s; this runs in the body, before FRuntime's folder is
    // removed as the members are destroyed.
    if (FServer.state() != QProcess::NotRunning) {
        FServer.terminate();
        if (!FServer.waitForFinished(5000)) {
            FServer.kill();
            FServer.waitForFinished(3000);
        }
    }
    if (FOldServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", FOldServer);
    if (FOldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", FOldRuntime);
}

} // namespace quillon::test
