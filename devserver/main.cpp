/*
 * Starts a loopback message server for tests and the demo. It parses the command line, loads the
 * sample data, optionally merges accounts and departments from a back-office database, applies
 * --setting overrides, and then hands the data to TDevServer. TLS, code page, minimum version,
 * silence and tracing are set before Listen; the bot, the port file and the "listening" line come
 * only after Listen, since they need the bound port and the server's data. TDevConsole then reads
 * control lines from standard input until it asks the application to quit, and every bad option
 * ends the program through Fail before the event loop starts.
 */
#include "devserver/TDevBackOffice.h"
#include "devserver/TDevBot.h"
#include "devserver/TDevConsole.h"
#include "devserver/TDevServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr quint16 DefaultPort = 8821;
constexpr int DefaultBotIntervalSeconds = 5;

// Beside the program in a build tree; in share/quillon/ when installed.
QString DefaultDataFile()
{
    const QDir Bin(QCoreApplication::applicationDirPath());
    const QString Beside = Bin.filePath("devserver/sample-data.json");
    const QString Installed = Bin.filePath("../share/quillon/devserver/sample-data.json");
    // The path beside the program wins whenever it exists, and also when neither exists, so a
    // missing file is reported under the build-tree path; the installed path is used only when it
    // alone exists.
    return QFileInfo::exists(Beside) || !QFileInfo::exists(Installed) ? Beside
                                                                      : QDir::cleanPath(Installed);
}

int Fail(const QString& Message)
{
    // Every startup error comes through here as one line on standard error prefixed with the
    // program name, and main returns the 2 as the exit status.
    QTextStream(stderr) << "quillon-devserver: " << Message << Qt::endl;
    return 2;
}

// "ROOM" or "DEPT:ROOM"; a bare room number is looked up in every department.
bool ParseRoomRef(const QString& Text, const TDevData& Data, QString& Deptid, int& RoomID)
{
    bool Ok = false;
    // The number is the text after the last colon, so "7" and "sales:7" both give 7, and a
    // non-numeric tail such as "sales:x" fails at once.
    RoomID = Text.section(QLatin1Char(':'), -1).toInt(&Ok);
    if (!Ok)
        return false;
    if (Text.contains(QLatin1Char(':'))) {
        // With a department given, the part before the first colon is taken as is and is not
        // checked against the data here.
        Deptid = Text.section(QLatin1Char(':'), 0, 0);
        return true;
    }
    // A bare number takes the department of the first room in Data.Rooms() with that ID; no match
    // returns false.
    for (const TDevRoom& Room : Data.Rooms())
        if (Room.RoomID == RoomID) {
            Deptid = Room.Deptid;
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName("quillon-devserver");

    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        "Loopback message server for tests and the demo. Speaks the client's protocol on "
        "127.0.0.1 with the accounts and rooms of a sample data file; state lives in memory.\n"
        "Control lines on standard input: silent on|off, min-version N, force USER REASON, "
        "notice TYPE ROOM CONTENT, drop USER, bar USER, unbar USER, sms-reply USER PHONE TEXT, "
        "sms-use USER N, quit.");
    Parser.addHelpOption();
    const QCommandLineOption PortOpt("port", "TCP port; 0 picks a free one (default 8821).", "port",
                                     QString::number(DefaultPort));
    const QCommandLineOption BindOpt("bind", "Address to listen on (default 127.0.0.1).", "address",
                                     "127.0.0.1");
    const QCommandLineOption DataOpt("data", "Sample data file (JSON).", "file");
    const QCommandLineOption PortFileOpt("port-file", "Write the port chosen to this file.",
                                         "file");
    const QCommandLineOption MinVersionOpt(
        "min-version", "Refuse logins from clients older than this (errorid 4).", "version", "0");
    const QCommandLineOption SilentOpt("silent", "Start silent: read but never answer.");
    const QCommandLineOption BotOpt("bot", "Run the demo expert in this room ([DEPT:]ROOM).",
                                    "room");
    const QCommandLineOption BotIntervalOpt("bot-interval", "Seconds between the bot's posts.",
                                            "seconds", QString::number(DefaultBotIntervalSeconds));
    const QCommandLineOption CodePageOpt(
        "codepage", "Code page of the wire, as the clients' [Server] CodePage (default GBK).",
        "name", "GBK");
    const QCommandLineOption BackOfficeOpt(
        "backoffice",
        "Take accounts and departments from this back-office database and write its login log "
        "(sqlite:///file or postgresql://user@host:port/db; the password may also come from "
        "QUILLON_BACKOFFICE_PASSWORD).",
        "url");
    const QCommandLineOption SettingOpt(
        "setting",
        "Replace one setting of the login reply, e.g. ftpport=2121 or filewebroot=http://... "
        "(repeatable).",
        "key=value");
    const QCommandLineOption TlsOpt(
        "tls",
        "Speak TLS with this PEM certificate; the PEM private key follows as the next argument "
        "(--tls CERT KEY).",
        "cert");
    const QCommandLineOption VerboseOpt("verbose", "Trace every envelope on standard error.");
    Parser.addOptions({BackOfficeOpt, PortOpt, BindOpt, DataOpt, PortFileOpt, MinVersionOpt,
                       SilentOpt, BotOpt, BotIntervalOpt, CodePageOpt, SettingOpt, TlsOpt,
                       VerboseOpt});
    // process() deals with --help and unknown options itself and ends the program, before any of
    // the checks below run.
    Parser.process(App);

    bool PortOk = false;
    // toUInt refuses negatives and text, and the upper bound keeps the later quint16 cast from
    // wrapping: 70000 would otherwise become 4464.
    const uint Port = Parser.value(PortOpt).toUInt(&PortOk);
    if (!PortOk || Port > 65535)
        return Fail("--port needs a number from 0 to 65535");
    // QHostAddress parses numeric addresses only, so a host name such as localhost gives a null
    // address and is refused.
    const QHostAddress Address(Parser.value(BindOpt));
    if (Address.isNull())
        return Fail("--bind needs a numeric address");

    QString Error;
    const QString DataFile = Parser.isSet(DataOpt) ? Parser.value(DataOpt) : DefaultDataFile();
    std::optional<TDevData> Data = TDevData::LoadFromFile(DataFile, Error);
    if (!Data)
        return Fail(Error);
    // Each --setting is split at its first '=': "ftpport=2121" sets ftpport to 2121 and "a==b"
    // sets a to "=b". Eq <= 0 refuses both a missing '=' (-1) and an empty key (0).
    for (const QString& Setting : Parser.values(SettingOpt)) {
        const qsizetype Eq = Setting.indexOf(QLatin1Char('='));
        if (Eq <= 0)
            return Fail("--setting needs key=value");
        Data->SetSetting(Setting.left(Eq), Setting.mid(Eq + 1));
    }
    // Declared outside the if so it lives until main returns, which lets it be watched once the
    // server exists.
    TDevBackOffice BackOffice;
    if (Parser.isSet(BackOfficeOpt)) {
        auto Url = TBackOfficeUrl::Parse(Parser.value(BackOfficeOpt), &Error);
        if (!Url)
            return Fail(Error);
        // A password in the URL takes precedence; the environment variable is read only when the
        // URL has none.
        if (Url->Password.isEmpty())
            Url->Password = qEnvironmentVariable("QUILLON_BACKOFFICE_PASSWORD");
        // The merge has to happen here, while main still owns Data; the next step moves Data into
        // the server.
        if (!BackOffice.Open(Url->Settings, Url->Password, Error) ||
            !BackOffice.MergeInto(*Data, Error))
            return Fail(QStringLiteral("back-office database: ") + Error);
    }

    // Data is moved out here, so from now on the sample data is reached only through
    // Server.Data().
    TDevServer Server(std::move(*Data));
    if (Parser.isSet(TlsOpt)) {
        // The option takes one value, so the key file arrives as the only positional argument:
        // --tls CERT KEY leaves exactly one, and any other count is refused.
        if (Parser.positionalArguments().size() != 1)
            return Fail("--tls needs a certificate and a key: --tls CERT KEY");
        if (!Server.UseTls(Parser.value(TlsOpt), Parser.positionalArguments().first(), Error))
            return Fail(QStringLiteral("--tls: ") + Error);
    } else if (!Parser.positionalArguments().isEmpty()) {
        // Without --tls no positional argument is accepted at all.
        return Fail("unexpected argument " + Parser.positionalArguments().first());
    }
    if (Parser.isSet(BackOfficeOpt))
        BackOffice.Watch(Server);
    Server.SetCodePage(Parser.value(CodePageOpt).toLatin1());
    // The server is given the name and then asked for its code page; any difference from the name
    // given is taken to mean the machine has no such code page.
    if (Server.CodePage() != Parser.value(CodePageOpt).toLatin1())
        return Fail("--codepage names no code page this machine knows");
    // A non-numeric --min-version gives 0 through toInt.
    Server.SetMinClientVersion(Parser.value(MinVersionOpt).toInt());
    Server.SetSilent(Parser.isSet(SilentOpt));
    if (Parser.isSet(VerboseOpt))
        QObject::connect(&Server, &TDevServer::Trace,
                         [](const QString& Line) { QTextStream(stderr) << Line << Qt::endl; });
    // Listen follows all the configuration above and precedes everything below that needs the
    // bound port.
    if (!Server.Listen(Address, quint16(Port), Error))
        return Fail(QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(Address.toString())
                        .arg(Port)
                        .arg(Error));

    std::unique_ptr<TDevBot> Bot;
    if (Parser.isSet(BotOpt)) {
        QString Deptid;
        int RoomID = 0;
        // The bot's room is looked up in the server's data, which by now includes any back-office
        // merge.
        if (!ParseRoomRef(Parser.value(BotOpt), Server.Data(), Deptid, RoomID))
            return Fail("--bot names no room of the data file");
        // The interval is passed in milliseconds, so the default 5 becomes 5000; a non-numeric
        // value gives 0.
        Bot = std::make_unique<TDevBot>(Server, Deptid, RoomID,
                                        Parser.value(BotIntervalOpt).toInt() * 1000);
        if (!Bot->IsValid())
            return Fail("--bot room has no creator account to post as");
    }

    // Written only after Listen, so with --port 0 the file holds the port chosen, followed by a
    // newline.
    if (Parser.isSet(PortFileOpt)) {
        QFile PortFile(Parser.value(PortFileOpt));
        if (!PortFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Fail("cannot write " + PortFile.fileName());
        PortFile.write(QByteArray::number(Server.Port()) + '\n');
    }
    // Printed only once the server is listening, so a caller that waits for this line knows the
    // port is ready.
    QTextStream(stdout) << (Parser.isSet(TlsOpt) ? "listening tls " : "listening ")
                        << Address.toString() << ':' << Server.Port() << Qt::endl;

    TDevConsole Console(Server);
    Console.AttachStdin();
    // Queued, so quit runs from the event loop after the console's signal has returned rather than
    // inside the emission.
    QObject::connect(&Console, &TDevConsole::QuitRequested, &App, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return App.exec();
}
