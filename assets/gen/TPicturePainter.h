#pragma once

#include <QImage>
#include <QList>

// The small pictures of the windows besides the faces: contact head pictures, the tree and
// panel glyphs and the picture shown while a sent image is still uploading.
class TPicturePainter
{
public:
    static constexpr int HeadSize = 64;
    static constexpr int GlyphSize = 16;
    static constexpr int WaitSize = 32;
    static constexpr int WaitFrameCount = 8;
    static constexpr int WaitDelayMs = 100;

    // An offline contact's picture is the online one in washed-out grey.
    static QImage Head(bool Woman, bool Online);
    static QImage Glyph(bool Expand);
    static QList<QImage> WaitFrames();
};
