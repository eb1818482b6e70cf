#pragma once

#include <QtGlobal>

class TIniFile;

// Bounds on what other users can make this program hold (TVOption.ini [Limits]). Each value
// well above anything the service's clients send, so only abuse ever meets one.
struct TContentLimits
{
    // A shared file whose listed size is missing or not positive is fetched up to this many
    // bytes; a listed size is the bound otherwise.
    qint64 MaxDownloadBytes = qint64(4096) * 1024 * 1024;
    // Room and talk message content longer than this (characters) is cut with a marker on
    // receipt; the input box allows 500.
    int MaxMessageChars = 64 * 1024;
    // Entries a chat view keeps; older ones drop off the top (the history keeps them).
    int MaxViewEntries = 5000;
    // Memory all decoded pictures of all views may take together; over it pictures are shown
    // scaled down or not at all.
    qint64 PictureMemoryBytes = qint64(256) * 1024 * 1024;
    // Pictures one received entry may show; later ones are dropped.
    int MaxPicturesPerEntry = 30;

    // Values that are missing, not numbers or not positive keep their defaults.
    static TContentLimits Load(const TIniFile& Ini);
};
