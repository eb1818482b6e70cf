/*
 * Reads control commands from standard input and applies them to the server. AttachStdin sets a
 * notifier on the descriptor; ReadStdin gathers raw bytes, cuts out complete lines and passes each
 * to Execute, which dispatches on the first word and returns the one-line answer that ReadStdin
 * prints. Execute can also be called directly, without standard input.
 */
#include "devserver/TDevConsole.h"

#include "devserver/TDevAccountService.h"
#include "devserver/TDevRoomService.h"
#include "devserver/TDevServer.h"
#include "devserver/TDevSmsService.h"

#include <QSocketNotifier>
#include <QTextStream>
#include <unistd.h>

TDevConsole::TDevConsole(TDevServer& Server, QObject* Parent) : QObject(Parent), FServer(Server) {}

void TDevConsole::AttachStdin()
{
    FNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TDevConsole::ReadStdin);
}

void TDevConsole::ReadStdin()
{
    char Buffer[4096];
    const ssize_t Count = ::read(STDIN_FILENO, Buffer, sizeof Buffer);
    // Zero means end of input and a negative count a read error; either way the notifier is
    // disabled so it stops firing, and the server keeps running.
    if (Count <= 0) {
        FNotifier->setEnabled(false);
        return;
    }
    // A partial line waits in FPending for the next read, so a UTF-8 character split across reads
    // is only decoded once the line is complete.
    FPending.append(Buffer, Count);
    qsizetype End;
    while ((End = FPending.indexOf('\n')) >= 0) {
        const QString Line = QString::fromUtf8(FPending.left(End)).trimmed();
        FPending.remove(0, End + 1);
        if (Line.isEmpty())
            continue;
        QTextStream Out(stdout);
        Out << Execute(Line) << Qt::endl;
    }
}

QString TDevConsole::Execute(const QString& Line)
{
    // Words are split on spaces with empty ones skipped: "force alice too many logins" gives
    // Command "force", Arg "alice" and Rest "too many logins".
    const QString Command = Line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QString Arg = Line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
    const QString Rest = Line.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty);
    if (Command == QLatin1String("silent") &&
        (Arg == QLatin1String("on") || Arg == QLatin1String("off"))) {
        FServer.SetSilent(Arg == QLatin1String("on"));
        return QStringLiteral("ok silent %1").arg(Arg);
    }
    if (Command == QLatin1String("min-version")) {
        bool Ok = false;
        const int Version = Arg.toInt(&Ok);
        if (!Ok)
            return QStringLiteral("error min-version needs a number");
        FServer.SetMinClientVersion(Version);
        return QStringLiteral("ok min-version %1").arg(Version);
    }
    // A command whose arguments fail these checks falls through to the unknown command error at
    // the end.
    if (Command == QLatin1String("force") && !Arg.isEmpty() && !Rest.isEmpty())
        return QStringLiteral("ok forced %1").arg(FServer.Accounts().ForceOffline(Arg, Rest));
    if (Command == QLatin1String("drop") && !Arg.isEmpty())
        return QStringLiteral("ok dropped %1").arg(FServer.DropUser(Arg));
    if ((Command == QLatin1String("bar") || Command == QLatin1String("unbar")) && !Arg.isEmpty())
        return SetBarred(Arg, Command == QLatin1String("bar"));
    if (Command == QLatin1String("notice")) {
        // notice TYPE ROOM CONTENT...
        bool TypeOk = false, RoomOk = false;
        const int Type = Arg.toInt(&TypeOk);
        const int Room = Rest.section(QLatin1Char(' '), 0, 0).toInt(&RoomOk);
        const QString Content = Rest.section(QLatin1Char(' '), 1);
        if (!TypeOk || !RoomOk || Content.isEmpty())
            return QStringLiteral("error notice needs TYPE ROOM CONTENT");
        return QStringLiteral("ok notice %1").arg(FServer.Rooms().PushNotice(Type, Room, Content));
    }
    if (Command == QLatin1String("sms-reply")) {
        const QString Phone = Rest.section(QLatin1Char(' '), 0, 0);
        const QString Text = Rest.section(QLatin1Char(' '), 1);
        if (Arg.isEmpty() || Phone.isEmpty() || Text.isEmpty())
            return QStringLiteral("error sms-reply needs USER PHONE TEXT");
        return QStringLiteral("ok sms-reply %1").arg(FServer.Sms().PushReply(Arg, Phone, Text));
    }
    if (Command == QLatin1String("sms-use")) {
        bool Ok = false;
        const int Count = Rest.toInt(&Ok);
        // Refused unless the count parses and UseBalance accepts it for that user.
        if (!Ok || !FServer.Sms().UseBalance(Arg, Count))
            return QStringLiteral("error sms-use needs USER and a count within the balance");
        return QStringLiteral("ok sms-use %1").arg(Count);
    }
    if (Command == QLatin1String("quit")) {
        Q_EMIT QuitRequested();
        return QStringLiteral("ok quit");
    }
    return QStringLiteral("error unknown command: %1").arg(Line);
}

QString TDevConsole::SetBarred(const QString& UserId, bool Barred)
{
    // Found regardless of case; the answer names the account by its stored spelling.
    TDevAccount* Account = FServer.Data().FindAccount(UserId);
    if (!Account)
        return QStringLiteral("error no account %1").arg(UserId);
    Account->Barred = Barred;
    return QStringLiteral("ok %1 %2").arg(Barred ? "barred" : "unbarred", Account->UserId);
}
