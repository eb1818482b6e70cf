#pragma once

#include "backoffice/TBackOfficeSettings.h"

#include <QSqlDatabase>
#include <QString>

// The engine a connection of ours speaks, told by its driver.
TBackOfficeEngine EngineOf(const QSqlDatabase& Db);

// Whether a failed open's message says the server refused the user name or password (and not
// that it could not be reached), in the wording of the engines we speak, English or Chinese.
bool IsAuthenticationFailure(const QString& Error);

// What a user is told when the connection does not open: a refused password, a server whose
// certificate fails the check (with libpq's reason), or else the network.
QString OpenFailureText(const QString& Error);

// The one connection of the back office, usable only on the thread that opened it. SQLite
// files are opened in write-ahead mode with a busy wait, because the message server writes
// login periods into the same file the staff are reading.
class TBackOfficeDatabase
{
public:
    TBackOfficeDatabase();
    ~TBackOfficeDatabase();
    TBackOfficeDatabase(const TBackOfficeDatabase&) = delete;
    TBackOfficeDatabase& operator=(const TBackOfficeDatabase&) = delete;

    // A missing SQLite file is an error unless CreateFile is set: staff working on an empty
    // database nobody else reads would lose their work silently.
    bool Open(const TBackOfficeSettings& Settings, const QString& Password, QString* Error,
              bool CreateFile = false);
    // Opens a second connection like Source's, for use on the calling thread; Source itself
    // may be in use on another thread meanwhile.
    bool OpenLike(const TBackOfficeDatabase& Source, QString* Error);
    void Close();
    bool IsOpen() const { return FOpen; }
    TBackOfficeEngine Engine() const { return FSettings.Engine; }
    const TBackOfficeSettings& Settings() const { return FSettings; }
    QSqlDatabase Database() const;

private:
    QString FName;
    TBackOfficeSettings FSettings;
    bool FOpen = false;
};
