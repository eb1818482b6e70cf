/*
 * Starts helper programs detached once it is shown they can be run, and picks the first usable one
 * of a list; each failure ends in a single error box naming the program.
 */
#include "ui/main/ExternalPrograms.h"

#include "ui/common/TMessageBoxService.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

bool IsRunnable(const QString& Command)
{
    // An absolute path must be an executable file; any other command is looked up on the search
    // path, e.g. "calc" counts only if a directory there holds it.
    return QFileInfo(Command).isAbsolute() ? QFileInfo(Command).isExecutable()
                                           : !QStandardPaths::findExecutable(Command).isEmpty();
}

} // namespace

bool StartExternalProgram(const QString& Command, const QStringList& Arguments,
                          TMessageBoxService& Boxes, QWidget* Parent)
{
    // A program that cannot be run and one that fails to start get the same box.
    if (IsRunnable(Command) && QProcess::startDetached(Command, Arguments))
        return true;
    Boxes.Error(QStringLiteral("无法启动程序：%1").arg(Command), Parent, MsgCaption::Error);
    return false;
}

QString FindFirstProgram(const QStringList& Candidates)
{
    // Entries are trimmed and blank ones skipped, e.g. {" ", " calc "} gives "calc" when it is
    // found.
    for (const QString& Candidate : Candidates)
        if (!Candidate.trimmed().isEmpty() && IsRunnable(Candidate.trimmed()))
            return Candidate.trimmed();
    return {};
}

bool StartCalculator(const QStringList& Candidates, TMessageBoxService& Boxes, QWidget* Parent)
{
    const QString Found = FindFirstProgram(Candidates);
    if (Found.isEmpty()) {
        Boxes.Error(QStringLiteral("没有找到计算器程序（已查找：%1）。请安装其中之一，或在 "
                                   "TVOption.ini 的 [Programs] Calculators 中指定。")
                        .arg(Candidates.join(QStringLiteral("、"))),
                    Parent, MsgCaption::Error);
        return false;
    }
    // Found has already passed IsRunnable; StartExternalProgram checks it again before starting.
    return StartExternalProgram(Found, {}, Boxes, Parent);
}
