#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
class TDevServer;

// Control lines for a running loopback server, read from its standard input, so a test or a
// person at the demo can make the server misbehave on purpose:
//   silent on|off            stop / resume answering anything
//   min-version N            refuse logins from clients older than N (errorid 4)
//   force USER REASON...     force the user off line (10025) with that reason
//   drop USER                cut the user's connections without a word
//   bar USER / unbar USER    refuse / allow the account's logins (errorid 6)
//   sms-reply USER PHONE TEXT...   a phone's reply to the user (10024)
//   sms-use USER N           N phone messages used from the user's balance elsewhere (10033)
//   quit                     stop the server
// Each command answers with one line on standard output starting with "ok" or "error".
class TDevConsole : public QObject
{
    Q_OBJECT

public:
    explicit TDevConsole(TDevServer& Server, QObject* Parent = nullptr);

    // Watches standard input; end of input leaves the server running.
    void AttachStdin();
    QString Execute(const QString& Line);

Q_SIGNALS:
    void QuitRequested();

private:
    void ReadStdin();
    QString SetBarred(const QString& UserId, bool Barred);

    TDevServer& FServer;
    QSocketNotifier* FNotifier = nullptr;
    QByteArray FPending;
};
