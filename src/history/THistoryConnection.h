#pragma once

#include <QSqlDatabase>
#include <QString>

// One named connection to a user's history file, usable only on the thread that opened it.
// The file must already exist: a missing file is reported rather than silently created, so
// history never goes to a file nobody will look for.
class THistoryConnection
{
public:
    THistoryConnection();
    ~THistoryConnection();
    THistoryConnection(const THistoryConnection&) = delete;
    THistoryConnection& operator=(const THistoryConnection&) = delete;

    bool Open(const QString& File, QString* Error = nullptr);
    void Close();
    bool IsOpen() const { return FOpen; }
    QString File() const { return FFile; }
    QSqlDatabase Database() const;

private:
    QString FName;
    QString FFile;
    bool FOpen = false;
};
