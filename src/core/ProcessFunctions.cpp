/*
 * Sends SIGTERM to the current user's processes whose executable path, or first command-line
 * argument, matches a given name or path. It finds them by walking the numbered directories of
 * /proc. KillProcessByName filters each entry by pid and owner through OwnedByMe, gathers
 * candidate names through NamesOf, and counts the signals that kill() accepted.
 */
#include "ProcessFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

bool OwnedByMe(const QString& ProcDir)
{
    // The owner of a /proc/<pid> directory is the process's user; it is compared with this
    // program's real user ID.
    return QFileInfo(ProcDir).ownerId() == ::getuid();
}

// Executables run through an interpreter or a wrapper show their own name in the first
// argument, so that is compared too.
QStringList NamesOf(const QString& ProcDir)
{
    QStringList names;
    // symLinkTarget gives an empty string when the link cannot be read; only the command line is
    // then compared.
    const QString exe = QFileInfo(ProcDir + QStringLiteral("/exe")).symLinkTarget();
    if (!exe.isEmpty())
        names << exe << QFileInfo(exe).fileName();
    QFile cmdline(ProcDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        // cmdline holds the arguments separated by NUL bytes, and value(0) yields an empty array
        // when the file is empty.
        const QByteArray argv0 = cmdline.readAll().split('\0').value(0);
        if (!argv0.isEmpty()) {
            const QString path = QString::fromLocal8Bit(argv0);
            names << path << QFileInfo(path).fileName();
        }
    }
    return names;
}

} // namespace

int KillProcessByName(const QString& ExeName)
{
    const QString wanted = QDir::fromNativeSeparators(ExeName.trimmed());
    // A blank name returns 0 before any process is looked at.
    if (wanted.isEmpty())
        return 0;
    const pid_t self = ::getpid();
    int killed = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : pids) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        // Skipping its own pid keeps the caller running when it matches the name it is given.
        if (!numeric || pid == self)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        if (!OwnedByMe(dir))
            continue;
        const QStringList names = NamesOf(dir);
        const bool match = std::any_of(names.begin(), names.end(), [&](const QString& n) {
            return n.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        // A process that exits between the scan and the signal makes kill() fail and is not
        // counted.
        if (match && ::kill(pid, SIGTERM) == 0)
            ++killed;
    }
    return killed;
}
