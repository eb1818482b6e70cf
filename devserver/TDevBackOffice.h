#pragma once

#include "backoffice/TBackOfficeDatabase.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

class TDevData;
class TDevServer;
class TDevSession;

// The loopback server run against a back-office database: accounts and departments come from
// it (an account the staff add there can log in), and every login period is written to its
// login log as users come and go, as the service's own server does.
class TDevBackOffice : public QObject
{
    Q_OBJECT

public:
    explicit TDevBackOffice(QObject* Parent = nullptr);

    bool Open(const TBackOfficeSettings& Settings, const QString& Password, QString& Error);
    // Adds the database's departments and accounts to Data; an account already in Data takes
    // the database's values. Accounts without a password there keep the one they had.
    bool MergeInto(TDevData& Data, QString& Error);
    // Starts writing login periods for Server's sessions and reading each account again from
    // the database when it logs in.
    void Watch(TDevServer& Server);

private:
    // All accounts, or only OnlyId's when it is given.
    bool ReadAccounts(TDevData& Data, const QString& OnlyId, QString& Error);
    void LoggedIn(TDevSession* Session);
    void Leaving(TDevSession* Session);

    TBackOfficeDatabase FDb;
    QHash<TDevSession*, std::pair<int, QDateTime>> FOpenPeriods;
};
