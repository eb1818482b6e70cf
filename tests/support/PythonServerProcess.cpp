/*
 * Launches a Python test server script, waits for its "READY <port>" line, and stops it on
 * destruction by closing its standard input. A private temporary folder holds the JSON control
 * file, which writeControl replaces whole, and the log that logLines reads back. Their paths reach
 * the script through the placeholders in its arguments.
 */
#include "PythonServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <stdexcept>

namespace quillon::test {

namespace {

// The Debian interpreter is the one that has python3-pyftpdlib; a python3 earlier on PATH
// (pyenv, a virtualenv) usually does not.
QString PythonProgram()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(debian) ? debian : QStringLiteral("python3");
}

QString ScriptPath(const QString& Script)
{
    return QStringLiteral(QUILLON_TEST_SOURCE_DIR "/tests/support/") + Script;
}

} // namespace

PythonServerProcess::PythonServerProcess(const QString& Script, const QStringList& Arguments)
{
    if (!FPrivate.isValid())
        throw std::runtime_error("cannot create a folder for the server's control file");
    // An empty object is written before start, so the control file already exists when the script
    // first looks for it.
    writeControl({});
    QStringList args{ScriptPath(Script)};
    for (QString a : Arguments) {
        a.replace(QStringLiteral("%CONTROL%"), FPrivate.filePath(QStringLiteral("control.json")));
        a.replace(QStringLiteral("%LOG%"), FPrivate.filePath(QStringLiteral("server.log")));
        args << a;
    }
    FProcess.start(PythonProgram(), args);
    // One 30 s deadline covers every wait, and the loop also stops early if the script exits
    // before printing a line.
    const QDeadlineTimer deadline(30000);
    while (!FProcess.canReadLine() && !deadline.hasExpired() &&
           FProcess.state() != QProcess::NotRunning)
        FProcess.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    const QByteArray line = FProcess.readLine().trimmed();
    // "READY 40123" gives port 40123. Any other first line, or none, leaves FPort at 0 and fails
    // below.
    if (line.startsWith("READY "))
        FPort = static_cast<quint16>(line.mid(6).toUInt());
    if (FPort == 0) {
        // Standard error is collected before the kill so the exception can show why the script
        // stopped.
        const QByteArray err = FProcess.readAllStandardError();
        FProcess.kill();
        FProcess.waitForFinished(5000);
        throw std::runtime_error("test server " + Script.toStdString() +
                                 " did not start: " + err.toStdString());
    }
}

PythonServerProcess::~PythonServerProcess()
{
    // Closing its input is the script's signal to leave; a kill is only the fallback.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(10000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

void PythonServerProcess::writeControl(const QJsonObject& Control)
{
    QSaveFile f(FPrivate.filePath(QStringLiteral("control.json")));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(Control).toJson()) < 0 ||
        !f.commit())
        throw std::runtime_error("cannot write the test server's control file");
}

QStringList PythonServerProcess::logLines() const
{
    QFile f(FPrivate.filePath(QStringLiteral("server.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace quillon::test
