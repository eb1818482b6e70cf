#pragma once

#include <QImage>
#include <QString>

// The face pictures offered in the chat windows: 96 round faces, every one a different mix of
// eyes, mouth and cheeks, followed by 24 symbols traders use in a room.
class TFacePainter
{
public:
    static constexpr int Count = 120;
    static constexpr int Size = 24;

    // Numbers run from 1 to Count; files carry at least two digits: 01.Gif ... 120.Gif.
    static QString FileName(int Number);
    static QString Title(int Number);
    static QImage Draw(int Number);
};
