#include "platform/screen/TDirectScreenGrabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

// A compositor that refuses the grab may still answer with a blank picture of the right size.
bool AllTransparent(const QImage& Image)
{
    if (!Image.hasAlphaChannel())
        return false;
    for (int y = 0; y < Image.height(); y += 7)
        for (int x = 0; x < Image.width(); x += 7)
            if (qAlpha(Image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

TScreenShots TDirectScreenGrabber::GrabNow()
{
    TScreenShots Shots;
    for (QScreen* Screen : QGuiApplication::screens()) {
        const QImage Image = Screen->grabWindow(0).toImage();
        if (Image.isNull() || AllTransparent(Image))
            return {};
        Shots.append({Screen->geometry(), Image});
    }
    return Shots;
}

void TDirectScreenGrabber::Grab(std::function<void(TScreenShots)> Done)
{
    Done(GrabNow());
}
