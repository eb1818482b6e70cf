#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One FTP account on one server, driven through libcurl. Each call opens its own connection, so
// a failed call never leaves a half-changed working folder behind for the next one. Blocking:
// meant for worker threads.
class TFtpClient
{
public:
    // Called while data moves with the bytes sent and the total; returning false aborts.
    using TProgressHandler = std::function<bool(qint64 Done, qint64 Total)>;

    TFtpClient(const QString& Host, int Port, const QString& UserName, const QString& UserPwd);

    // Passive (the default) or active data connections.
    void SetPassive(bool Passive) { FPassive = Passive; }
    void SetProgressHandler(TProgressHandler Handler) { FProgress = std::move(Handler); }

    // Makes each folder of MakeDirs in turn (one that exists already is fine), changes to
    // RemoteDir and stores LocalFile there as RemoteName in binary mode, streaming it from
    // disk. Folder texts are used as the server understands them: absolute or relative to the
    // account's home. False with the reason in Error, which never contains the password.
    bool StoreFile(const QString& LocalFile, const QString& RemoteDir, const QString& RemoteName,
                   const QStringList& MakeDirs = {}, QString* Error = nullptr);

    // The size of RemoteDir/RemoteName, or nothing when the server has no such file (Error
    // empty) or could not be asked (Error says why).
    std::optional<qint64> FileSize(const QString& RemoteDir, const QString& RemoteName,
                                   QString* Error = nullptr);
    // Deletes RemoteDir/RemoteName.
    bool DeleteFile(const QString& RemoteDir, const QString& RemoteName, QString* Error = nullptr);

private:
    // A handle for RemotePath with the account, the file method and the time limits set.
    bool Prepare(void* Handle, const QByteArray& Url, char* ErrorBuffer) const;
    QByteArray MakeUrl(const QString& RemotePath) const;

    QString FHost;
    int FPort;
    QString FUserName;
    QString FUserPwd;
    bool FPassive = true;
    TProgressHandler FProgress;
};
