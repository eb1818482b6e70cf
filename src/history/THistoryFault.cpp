/*
 * Maps a failed SQL statement to the fault class the history writer acts on, and turns a reported
 * problem into the text shown to the user. ClassifyHistoryError reads only the low byte of
 * SQLite's native code, so every extended code lands in its primary class. HistoryProblemText
 * picks its wording first by the problem's Kind and then by its Fault, and each Held message ends
 * with the same note about rows kept in memory.
 */
#include "THistoryFault.h"

#include <QSqlError>

namespace {

// SQLite's primary result codes; extended codes keep them in the low byte.
enum : int
{
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoErr = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteNotADb = 26,
};

} // namespace

THistoryFault ClassifyHistoryError(const QSqlError& Error)
{
    // An invalid QSqlError means the statement did not fail, so there is no fault.
    if (!Error.isValid())
        return THistoryFault::None;
    bool Ok = false;
    // Extended codes add bits above the low byte, so masking gives the primary code: 266 & 0xff =
    // 10, which is classified as WriteFailed.
    const int Code = Error.nativeErrorCode().toInt(&Ok) & 0xff;
    // A native code that does not parse as a number cannot be classed, so it is treated as a
    // statement failure.
    if (!Ok)
        return THistoryFault::Other;
    switch (Code) {
    case SqliteCorrupt:
    case SqliteNotADb:
        return THistoryFault::Damaged;
    case SqliteBusy:
    case SqliteLocked:
        return THistoryFault::Busy;
    case SqlitePerm:
    case SqliteReadOnly:
    case SqliteCantOpen:
        return THistoryFault::ReadOnly;
    case SqliteIoErr:
    case SqliteFull:
        return THistoryFault::WriteFailed;
    default:
        return THistoryFault::Other;
    }
}

QString HistoryProblemText(const THistoryProblem& P)
{
    // Built once because all three Held branches end with it; HeldCap fills its placeholder.
    const QString Kept =
        QStringLiteral("新的聊天记录先保存在内存中（最多 %1 条），文件可以写入后自动补写。")
            .arg(P.HeldCap);
    switch (P.Kind) {
    case THistoryProblem::MovedAside:
        // A newer layout and a damaged file are both moved aside and share the second part of the
        // text; only the damaged case quotes Detail.
        return (P.Fault == THistoryFault::NewerLayout
                    ? QStringLiteral("本地聊天记录文件由更新版本的程序写成，本程序无法写入。\n")
                    : QStringLiteral("本地聊天记录文件已损坏，无法继续使用（%1）。\n")
                          .arg(P.Detail)) +
               QStringLiteral(
                   "原文件已移到：%1\n已新建一个空的记录文件，此后的聊天记录保存在新文件中。")
                   .arg(P.MovedTo);
    case THistoryProblem::Held:
        switch (P.Fault) {
        case THistoryFault::Busy:
            return QStringLiteral("本地聊天记录文件 %1 正被其他程序占用，暂时无法写入。\n")
                       .arg(P.File) +
                   Kept;
        case THistoryFault::WriteFailed:
            return QStringLiteral("聊天记录无法写入磁盘（%1），磁盘可能已满。\n").arg(P.Detail) +
                   Kept;
        // Covers ReadOnly and any other fault reported as Held.
        default:
            return QStringLiteral(
                       "本地聊天记录文件 %1 无法写入（文件或所在文件夹是只读的：%2）。\n")
                       .arg(P.File, P.Detail) +
                   Kept;
        }
    case THistoryProblem::Overflowed:
        return QStringLiteral("聊天记录一直无法写入，内存中暂存的记录已达上限（%1 条）。从现在起，"
                              "最早的记录将被丢弃，直到文件可以写入为止。")
            .arg(P.HeldCap);
    case THistoryProblem::Recovered:
        // An empty text marks a problem the user need not hear of.
        return {};
    }
    // Reached only for a Kind value outside the enumerators.
    return {};
}
