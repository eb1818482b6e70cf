#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// A frozen picture of one screen. Geometry is where the screen sits on the desktop in
// device-independent pixels; Image holds the screen's real pixels, so on a scaled screen it is
// larger than Geometry by the screen's pixel ratio.
struct TScreenShot
{
    QRect Geometry;
    QImage Image;

    qreal PixelRatio() const
    {
        return Geometry.width() > 0 ? qreal(Image.width()) / Geometry.width() : 1.0;
    }
};

using TScreenShots = QList<TScreenShot>;
