/*
 * Turns the music dialog's selection and the player's state into which controls are enabled, and
 * formats the duration, name and state labels.
 */
#include "MusicDialogRules.h"

#include "core/ChatEnums.h"

// Fields go Loop, Play, Pause, Stop; any play type other than pause or stop counts as playing, so
// only pause and stop are offered for the player's own piece then.
TMusicButtons MusicButtonsFor(const TMusicSelection& S)
{
    if (!S.HasSelection)
        return {false, false, S.PlayerHasPiece, S.PlayerHasPiece};
    if (!S.IsPlayerPiece)
        return {true, true, false, false};
    switch (S.PlayerPlayType) {
    case PT_Pause:
        return {false, true, false, true};
    case PT_Stop:
        return {true, true, false, false};
    default:
        return {false, false, true, true};
    }
}

QString MusicDurationText(qint64 Milliseconds)
{
    // Negative input reads as 0. Example: 3,725,000 ms gives h = 1 and s = 3725 - 3600 = 125, so
    // "01:02:05".
    const qint64 ms = qMax<qint64>(0, Milliseconds);
    const qint64 h = ms / 3600000;
    const qint64 s = ms / 1000 - h * 3600;
    const auto two = [](qint64 N) { return QStringLiteral("%1").arg(N, 2, 10, QLatin1Char('0')); };
    const QString minutesSeconds = two(s / 60) + QLatin1Char(':') + two(s % 60);
    return h > 0 ? two(h) + QLatin1Char(':') + minutesSeconds : minutesSeconds;
}

QString MusicNameLabel(const QString& NowMusicName)
{
    return NowMusicName.isEmpty() ? QStringLiteral("当前音乐：无")
                                  : QStringLiteral("当前音乐：") + NowMusicName;
}

QString MusicStateLabel(int NowPlayType)
{
    switch (NowPlayType) {
    case PT_Pause:
        return QStringLiteral("状态：暂停中");
    case PT_Stop:
        return QStringLiteral("状态：停止中");
    default:
        return QStringLiteral("状态：播放中");
    }
}
