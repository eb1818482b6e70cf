#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quillon::test {

// Runs one of the Python server scripts beside this file on 127.0.0.1 and owns it: the script
// reports its free port on start and is stopped with this object. A private folder holds the
// script's control file and log, away from the folder the server publishes.
class PythonServerProcess
{
public:
    // Arguments follow the script path; "%CONTROL%" and "%LOG%" are replaced by the paths of
    // the control file and the log. Throws when the server does not come up.
    PythonServerProcess(const QString& Script, const QStringList& Arguments);
    ~PythonServerProcess();
    PythonServerProcess(const PythonServerProcess&) = delete;
    PythonServerProcess& operator=(const PythonServerProcess&) = delete;

    quint16 port() const { return FPort; }

    // Replaces the control file at once, so the script never reads half of it.
    void writeControl(const QJsonObject& Control);
    QStringList logLines() const;

private:
    QTemporaryDir FPrivate;
    QProcess FProcess;
    quint16 FPort = 0;
};

} // namespace quillon::test
