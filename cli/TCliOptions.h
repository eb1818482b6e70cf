#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QProcessEnvironment;
class QTextStream;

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
    // --room-password-stdin: the next line of standard input (after the password's, if that
    // is read too); keeps the room password off the process list like the environment does.
    bool RoomPasswordFromStdin = false;
    bool RoomPasswordFromEnvironment = false; // neither option given
    QString CodePage;                         // empty: the client's default (GBK)
    // --tls; --ca-file and --pin ask for it too, as a check on a link in clear means nothing.
    bool Tls = false;
    QString CaFile; // --ca-file: trusted instead of the system's roots
    QString Pin;    // --pin: hex SHA-256 of the server certificate
    int TimeoutSeconds = 20;
    int HeartbeatTimeoutSeconds = 61;
    TCommand Command = Login;
    QString Target; // ROOM or USER
    QString Text;
    QStringList TailRooms;

    // Read when no --room-password or --room-password-stdin is given.
    static constexpr char RoomPasswordVariable[] = "QUILLON_ROOM_PASSWORD";

    static std::optional<TCliOptions> Parse(const QStringList& Arguments, QString& Error);
    // Fills the passwords that do not come from the command line: from standard input (login
    // password first, then the room password) and from the environment. False with Error
    // when a line that was asked for is missing.
    bool ReadSecrets(QTextStream& Stdin, const QProcessEnvironment& Environment, QString& Error);
    static QString HelpText();
};
