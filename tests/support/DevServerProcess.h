#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillon::test {

// Runs the built quillon-devserver on a free loopback port for one test and stops it again.
// Control lines (see the server's --help) go in through Command, which returns the server's
// one-line answer.
class DevServerProcess
{
public:
    explicit DevServerProcess(QStringList ExtraArgs = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    static QString Program();

    // Starts the server and waits until it listens; false (with Error()) when it did not.
    // Port 0 takes a free one; a restart passes Port() to come back where clients look.
    [[nodiscard]] bool Start(int TimeoutMs = 30000, quint16 Port = 0);
    quint16 Port() const { return FPort; }
    QString Error() const { return FError; }
    // Everything the server wrote to standard error so far (its trace with --verbose).
    QString StdErr();

    QString Command(const QString& Line, int TimeoutMs = 10000);
    void Stop();
    // Ends the server at once, without a word to its clients, as a crash would.
    void Kill();

private:
    bool ReadLine(QString& Line, int TimeoutMs);

    QStringList FArgs;
    QProcess FProcess;
    QByteArray FStdout;
    QByteArray FStderr;
    quint16 FPort = 0;
    QString FError;
};

} // namespace quillon::test
