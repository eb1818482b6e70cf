#pragma once

#include "THistoryFault.h"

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

    // With Check the whole file is read once (quick_check) and its layout version compared, so
    // damage shows at opening instead of at some later row.
    bool Open(const QString& File, QString* Error = nullptr, bool Check = false);
    // Why the last Open failed.
    THistoryFault Fault() const { return FFault; }
    void Close();
    bool IsOpen() const { return FOpen; }
    QString File() const { return FFile; }
    QSqlDatabase Database() const;

private:
    QString FName;
    QString FFile;
    bool FOpen = false;
    THistoryFault FFault = THistoryFault::None;
};
