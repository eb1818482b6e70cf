/*
 * Turns the quillon-cli command line into a TCliOptions, then fills in the passwords that were not
 * given on it. Parse walks the arguments once. Flag-only options set booleans, valued options go
 * through TakeValue and ApplyOption, and every other word is collected. ApplyPositionals picks the
 * command and its arguments only after all options have been seen. Parse then works out which
 * secrets come from standard input or the environment. ReadSecrets must run after Parse, and it
 * reads the login password line before the room password line.
 */
#include "cli/TCliOptions.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QTextStream>
#include <utility>

namespace {

// Command words are looked up exactly and case-sensitively, so "Login" is an unknown command.
const QHash<QString, TCliOptions::TCommand> Commands = {
    {"login", TCliOptions::Login}, {"contacts", TCliOptions::Contacts},
    {"rooms", TCliOptions::Rooms}, {"enter", TCliOptions::Enter},
    {"say", TCliOptions::Say},     {"talk", TCliOptions::Talk},
    {"tail", TCliOptions::Tail},
};

// Rejects anything that is not a base-10 integer or lies outside [Min, Max] without touching Out,
// so the field keeps its default. For example, "--port 70000" fails because it is above 65535.
bool ReadNumber(const QString& Text, int Min, int Max, int& Out)
{
    bool Ok = false;
    const int Value = Text.toInt(&Ok);
    if (!Ok || Value < Min || Value > Max)
        return false;
    Out = Value;
    return true;
}

// Takes the value of "--name value" or "--name=value"; false when it is missing.
bool TakeValue(const QStringList& Args, qsizetype& I, const QString& Arg, QString& Value)
{
    // With "=", the value is everything after the first "=". So "--password=a=b" gives "a=b", and
    // "--host=" gives an empty value that still counts as given.
    const qsizetype Eq = Arg.indexOf(QLatin1Char('='));
    if (Eq >= 0) {
        Value = Arg.mid(Eq + 1);
        return true;
    }
    if (I + 1 >= Args.size())
        return false;
    Value = Args[++I];
    return true;
}

bool ApplyOption(TCliOptions& O, const QString& Name, const QString& Value, QString& Error)
{
    // Numeric options with their inclusive bounds. Each entry writes straight into its field of O.
    struct TNumber
    {
        const char* Name;
        int* Target;
        int Min;
        int Max;
    };
    const TNumber Numbers[] = {{"--port", &O.Port, 1, 65535},
                               {"--timeout", &O.TimeoutSeconds, 1, 3600},
                               {"--heartbeat-timeout", &O.HeartbeatTimeoutSeconds, 1, 3600}};
    // On a name match the field is written only when the value is in range; otherwise the error
    // quotes the bounds and the text given.
    for (const TNumber& N : Numbers) {
        if (Name != QLatin1String(N.Name))
            continue;
        if (ReadNumber(Value, N.Min, N.Max, *N.Target))
            return true;
        Error = QStringLiteral("%1 needs a number from %2 to %3, not \"%4\"")
                    .arg(Name)
                    .arg(N.Min)
                    .arg(N.Max)
                    .arg(Value);
        return false;
    }
    // Text options accept any value, including an empty one. Matching is exact on the part before
    // "=".
    const std::pair<const char*, QString*> Texts[] = {{"--host", &O.Host},
                                                      {"--user", &O.User},
                                                      {"--password", &O.Password},
                                                      {"--room-password", &O.RoomPassword},
                                                      {"--codepage", &O.CodePage},
                                                      {"--ca-file", &O.CaFile},
                                                      {"--pin", &O.Pin}};
    for (const auto& [TextName, Target] : Texts) {
        if (Name == QLatin1String(TextName)) {
            *Target = Value;
            return true;
        }
    }
    // Reached for any name found in neither table.
    Error = QStringLiteral("unknown option %1").arg(Name);
    return false;
}

bool ApplyPositionals(TCliOptions& O, const QStringList& Words, QString& Error)
{
    // The first collected word is the command. The error says whether no word was given at all or
    // the word is unknown.
    if (Words.isEmpty() || !Commands.contains(Words[0])) {
        Error = Words.isEmpty() ? QStringLiteral("no command given")
                                : QStringLiteral("unknown command %1").arg(Words[0]);
        return false;
    }
    O.Command = Commands.value(Words[0]);
    const QStringList Rest = Words.mid(1);
    qsizetype Needed = 0;
    // Argument counts: enter takes 1, say and talk take 2, and login, contacts and rooms take 0.
    // Tail keeps any number of room words and returns early, skipping the count and text checks.
    switch (O.Command) {
    case TCliOptions::Enter:
        Needed = 1;
        break;
    case TCliOptions::Say:
    case TCliOptions::Talk:
        Needed = 2;
        break;
    case TCliOptions::Tail:
        O.TailRooms = Rest;
        return true;
    default:
        break;
    }
    // The count must match exactly. "say 5" alone fails with "say takes 2 argument(s)", and so
    // does a text left unquoted across several words.
    if (Rest.size() != Needed) {
        Error = QStringLiteral("%1 takes %2 argument(s)").arg(Words[0]).arg(Needed);
        return false;
    }
    if (Needed >= 1)
        O.Target = Rest[0];
    if (Needed == 2)
        O.Text = Rest[1];
    // A text of only whitespace is refused. Text itself is stored untrimmed; the trimming happens
    // when it is sent.
    if ((O.Command == TCliOptions::Say || O.Command == TCliOptions::Talk) &&
        O.Text.trimmed().isEmpty()) {
        Error = QStringLiteral("the text is empty");
        return false;
    }
    return true;
}

} // namespace

std::optional<TCliOptions> TCliOptions::Parse(const QStringList& Arguments, QString& Error)
{
    TCliOptions O;
    QStringList Words;
    // Records whether each password option was given explicitly; an empty value still counts.
    bool PasswordGiven = false;
    bool RoomPasswordGiven = false;
    for (qsizetype I = 0; I < Arguments.size(); ++I) {
        const QString& Arg = Arguments[I];
        // After "--" everything is an argument, so a text may itself begin with "--".
        if (Arg == QLatin1String("--")) {
            Words << Arguments.mid(I + 1);
            break;
        }
        // Any word not starting with "--" is positional, including single-dash words such as "-v".
        if (!Arg.startsWith(QLatin1String("--"))) {
            Words << Arg;
            continue;
        }
        if (Arg == QLatin1String("--verbose")) {
            O.Verbose = true;
            continue;
        }
        if (Arg == QLatin1String("--tls")) {
            O.Tls = true;
            continue;
        }
        if (Arg == QLatin1String("--room-password-stdin")) {
            O.RoomPasswordFromStdin = true;
            continue;
        }
        // The part before the first "=" is used both for matching and for the error text.
        const QString Name = Arg.section(QLatin1Char('='), 0, 0);
        QString Value;
        if (!TakeValue(Arguments, I, Arg, Value)) {
            Error = QStringLiteral("%1 needs a value").arg(Name);
            return std::nullopt;
        }
        if (!ApplyOption(O, Name, Value, Error))
            return std::nullopt;
        // Set only after ApplyOption succeeded, so a rejected option never counts as given.
        PasswordGiven = PasswordGiven || Name == QLatin1String("--password");
        RoomPasswordGiven = RoomPasswordGiven || Name == QLatin1String("--room-password");
    }
    // Checked after the loop, so the two options conflict in either order.
    if (RoomPasswordGiven && O.RoomPasswordFromStdin) {
        Error = QStringLiteral("--room-password and --room-password-stdin exclude each other");
        return std::nullopt;
    }
    // Positionals are applied only after all options are parsed, so options may stand before,
    // between or after the command words.
    if (!ApplyPositionals(O, Words, Error))
        return std::nullopt;
    // A whitespace-only user counts as missing. Command errors are reported before this one.
    O.User = O.User.trimmed();
    if (O.User.isEmpty()) {
        Error = QStringLiteral("--user is required");
        return std::nullopt;
    }
    // --ca-file or --pin switches on TLS even without --tls.
    O.Tls = O.Tls || !O.CaFile.isEmpty() || !O.Pin.isEmpty();
    // The login password is read from standard input whenever --password is absent; "--password="
    // sets an empty password and skips the read.
    O.PasswordFromStdin = !PasswordGiven;
    // The environment is consulted only when neither room-password option was given.
    O.RoomPasswordFromEnvironment = !RoomPasswordGiven && !O.RoomPasswordFromStdin;
    return O;
}

bool TCliOptions::ReadSecrets(QTextStream& Stdin, const QProcessEnvironment& Environment,
                              QString& Error)
{
    // readLine gives an empty string both for an empty line and at the end of input, and either is
    // refused for the login password.
    if (PasswordFromStdin) {
        Password = Stdin.readLine();
        if (Password.isEmpty()) {
            Error = QStringLiteral("no --password and no password on standard input");
            return false;
        }
    }
    if (RoomPasswordFromStdin) {
        // The room password uses isNull instead: an empty line is accepted as an empty password.
        // Only the end of the stream, which QTextStream reports as a null string, fails.
        RoomPassword = Stdin.readLine();
        if (RoomPassword.isNull()) {
            Error = QStringLiteral("--room-password-stdin: no room password on standard input");
            return false;
        }
    } else if (RoomPasswordFromEnvironment) {
        // An unset variable leaves RoomPassword empty rather than failing.
        RoomPassword = Environment.value(QString::fromLatin1(RoomPasswordVariable));
    }
    return true;
}

// The defaults and exit codes named here are plain text. They must be kept in step by hand with
// the field defaults and TCliExitCode.
QString TCliOptions::HelpText()
{
    return QStringLiteral(
        "Usage: quillon-cli [options] COMMAND [ARGS]\n"
        "\n"
        "A headless client of the message server, for scripts and monitors.\n"
        "\n"
        "Commands:\n"
        "  login               log in and wait for the contact list\n"
        "  contacts            print the contact list, one contact per line\n"
        "  rooms               print the room list, one room per line\n"
        "  enter ROOM          enter a room, print the entry and its members\n"
        "  say ROOM TEXT       enter a room, send TEXT and wait until it comes back\n"
        "  talk USER TEXT      send TEXT to USER and wait for the server's echo\n"
        "  tail [ROOM...]      enter the rooms given and print every event until the link\n"
        "                      ends (or until interrupted)\n"
        "ROOM is a room number, or DEPT:NUMBER where numbers repeat across departments.\n"
        "Options come anywhere; after \"--\" every word is an argument.\n"
        "Output: one JSON object per line on standard output; errors on standard error.\n"
        "\n"
        "Options:\n"
        "  --host ADDRESS            server address (default 127.0.0.1)\n"
        "  --port PORT               server port (default 8821)\n"
        "  --user ID                 account (required)\n"
        "  --password PWD            password; without it the first line of standard\n"
        "                            input is read, which keeps it off the process list\n"
        "  --room-password PWD       password for entering a protected room (shows on the\n"
        "                            process list; prefer one of the two below)\n"
        "  --room-password-stdin     read the room password from the next line of\n"
        "                            standard input (after the password, if read too)\n"
        "                            QUILLON_ROOM_PASSWORD in the environment is used\n"
        "                            when neither is given\n"
        "  --codepage NAME           code page of the wire (default GBK)\n"
        "  --tls                     encrypt the link (TLS), checking the server's\n"
        "                            certificate against the system's roots\n"
        "  --ca-file FILE            trust the certificates of FILE (PEM) instead\n"
        "  --pin SHA256              accept only the certificate with this SHA-256\n"
        "                            fingerprint (hex, colons allowed)\n"
        "                            --ca-file and --pin imply --tls; a certificate that\n"
        "                            fails its check ends the run with exit code 3\n"
        "  --timeout SECONDS         how long to wait for each answer (default 20)\n"
        "  --heartbeat-timeout SECS  silence after which the link counts as lost (61)\n"
        "  --verbose                 trace every message received (secrets masked)\n"
        "  --help                    this text\n"
        "\n"
        "Exit codes:\n"
        "  0 done   1 other failure   2 usage   3 cannot connect   4 login refused\n"
        "  5 link lost (closed, heartbeat lost or forced off line)   6 room refused\n"
        "  7 the server did not answer in time\n");
}
