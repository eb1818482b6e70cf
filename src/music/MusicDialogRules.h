#pragma once

#include <QString>

// Which of the music dialog's controls may be used, from what is selected and what the player
// is doing.
struct TMusicButtons
{
    bool Loop = false;
    bool Play = false;
    bool Pause = false;
    bool Stop = false;
};

struct TMusicSelection
{
    bool HasSelection = false;
    bool IsPlayerPiece = false; // the selected row is the piece the player last started
    bool PlayerHasPiece = false;
    int PlayerPlayType = 0; // a TPlayType
};

TMusicButtons MusicButtonsFor(const TMusicSelection& Selection);

// "hh:mm:ss" from an hour on, "mm:ss" below it; 0 (a length that could not be read) → "00:00".
QString MusicDurationText(qint64 Milliseconds);

QString MusicNameLabel(const QString& NowMusicName);
QString MusicStateLabel(int NowPlayType);
