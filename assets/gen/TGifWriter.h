#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Writes pictures as GIF89a files, which Qt reads but cannot write. All frames share one
// palette of at most 256 colours. A pixel that is more than half transparent becomes the
// transparent colour; the others are laid over white, the background the chat views show
// them on. Throws std::invalid_argument for no frames, an empty picture or frames of
// different sizes.
class TGifWriter
{
public:
    static QByteArray Encode(const QImage& Image);
    // An endlessly looping animation; each frame replaces the one before it.
    static QByteArray EncodeAnimation(const QList<QImage>& Frames, int DelayMs);
};
