/*
 * Runs the dev server as a child process and talks to it line by line. Start launches it and takes
 * the port from its first output line, and Command writes a control line to its standard input and
 * returns the next output line. Output bytes past a newline stay in FStdout for the next read.
 */
#include "DevServerProcess.h"

#include <QDeadlineTimer>
#include <QDir>

namespace quillon::test {

DevServerProcess::DevServerProcess(QStringList ExtraArgs) : FArgs(std::move(ExtraArgs)) {}

DevServerProcess::~DevServerProcess()
{
    Stop();
}

QString DevServerProcess::Program()
{
    return QDir(QStringLiteral(QUILLON_TEST_BIN_DIR)).filePath(QStringLiteral("quillon-devserver"));
}

bool DevServerProcess::Start(int TimeoutMs, quint16 Port)
{
    // Output left from an earlier run must not pass for this run's listening line.
    FStdout.clear();
    FProcess.start(Program(), QStringList{"--port", QString::number(Port)} + FArgs);
    if (!FProcess.waitForStarted(TimeoutMs)) {
        FError = FProcess.errorString();
        return false;
    }
    QString Line;
    if (!ReadLine(Line, TimeoutMs) || !Line.startsWith(QLatin1String("listening "))) {
        FError = QStringLiteral("no listening line; got \"%1\", stderr: %2").arg(Line, StdErr());
        Stop();
        return false;
    }
    FPort = quint16(Line.section(QLatin1Char(':'), -1).toUInt());
    return FPort != 0;
}

QString DevServerProcess::StdErr()
{
    FStderr += FProcess.readAllStandardError();
    return QString::fromUtf8(FStderr);
}

QString DevServerProcess::Command(const QString& Line, int TimeoutMs)
{
    FProcess.write(Line.toUtf8() + '\n');
    QString Answer;
    ReadLine(Answer, TimeoutMs);
    return Answer;
}

void DevServerProcess::Stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(10000)) {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
}

void DevServerProcess::Kill()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.kill();
    FProcess.waitForFinished(10000);
}

bool DevServerProcess::ReadLine(QString& Line, int TimeoutMs)
{
    const QDeadlineTimer Deadline(TimeoutMs);
    while (!FStdout.contains('\n')) {
        if (FProcess.state() == QProcess::NotRunning || Deadline.hasExpired())
            return false;
        // The wait is at least 1 ms, so it never gets 0 or the -1 that waits forever.
        FProcess.waitForReadyRead(int(qMax<qint64>(1, Deadline.remainingTime())));
        FStdout += FProcess.readAllStandardOutput();
    }
    const qsizetype End = FStdout.indexOf('\n');
    Line = QString::fromUtf8(FStdout.left(End)).trimmed();
    FStdout.remove(0, End + 1);
    return true;
}

} // namespace quillon::test
