#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Exit codes of quillon-cli; scripts and monitors branch on them.
enum TCliExitCode : int
{
    CE_Ok = 0,
    CE_Failure = 1, // anything not listed below
    CE_Usage = 2,   // bad command line
    CE_CannotConnect = 3,
    CE_LoginRefused = 4, // the server answered the login with a non-zero errorid
    CE_LinkLost = 5,     // closed by the server, heartbeat lost, or forced off line
    CE_Refused = 6,      // a room could not be found or entered
    CE_TimedOut = 7,     // the server did not answer in time
};

struct TCliOptions
{
    enum TCommand
    {
        Login,
        Contacts,
        Rooms,
        Enter,
        Say,
        Talk,
        Tail
    };

    QString Host = QStringLiteral("127.0.0.1");
    int Port = 8821;
    QString User;
    QString Password;
    bool PasswordFromStdin = false; // no --password: the first line of standard input
    bool Verbose = false;
    QString RoomPassword;
    QString CodePage; // empty: the client's default (GBK)
    int TimeoutSeconds = 20;
    int HeartbeatTimeoutSeconds = 61;
    TCommand Command = Login;
    QString Target; // ROOM or USER
    QString Text;
    QStringList TailRooms;

    static std::optional<TCliOptions> Parse(const QStringList& Arguments, QString& Error);
    static QString HelpText();
};
