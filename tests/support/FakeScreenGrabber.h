#pragma once

#include "platform/screen/IScreenGrabber.h"

#include <QColor>
#include <QPainter>

namespace quillon::test {

// Hands out fixed screen pictures, so a capture can be driven without reading the display.
class FakeScreenGrabber : public IScreenGrabber
{
public:
    explicit FakeScreenGrabber(TScreenShots Screens)
        : Shots(std::move(Screens))
    {
    }
    void Grab(std::function<void(TScreenShots)> Done) override
    {
        ++Grabs;
        Done(Shots);
    }

    TScreenShots Shots;
    int Grabs = 0;
};

// A screen of Geometry whose left half is red and right half blue, at Ratio pixels per
// device-independent pixel.
inline TScreenShot TwoColourScreen(const QRect& Geometry, int Ratio = 1)
{
    QImage Image(Geometry.size() * Ratio, QImage::Format_RGB32);
    QPainter Painter(&Image);
    Painter.fillRect(0, 0, Image.width() / 2, Image.height(), Qt::red);
    Painter.fillRect(Image.width() / 2, 0, Image.width() - Image.width() / 2, Image.height(),
                     Qt::blue);
    return {Geometry, Image};
}

} // namespace quillon::test
