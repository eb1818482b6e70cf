/*
 * Maps a region chosen in device-independent pixels onto the pixels of a frozen screen and copies
 * them out, and builds a drag band from its two corners.
 */
#include "ui/common/RegionCrop.h"

#include <cmath>

QRect DevicePixelRect(const QRect& Region, qreal PixelRatio, const QSize& PictureSize)
{
    if (Region.isEmpty() || PixelRatio <= 0)
        return {};
    const int Left = int(std::floor(Region.x() * PixelRatio));
    const int Top = int(std::floor(Region.y() * PixelRatio));
    // Right and bottom are exclusive until the -1 below: at ratio 1.5, a region with x 1 and width
    // 3 gives Left floor(1.5)=1 and Right ceil(6)=6, so pixels 1 to 5.
    const int Right = int(std::ceil((Region.x() + Region.width()) * PixelRatio));
    const int Bottom = int(std::ceil((Region.y() + Region.height()) * PixelRatio));
    return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1))
        .intersected(QRect(QPoint(0, 0), PictureSize));
}

QImage CropRegion(const TScreenShot& Shot, const QRect& Region)
{
    const QRect Pixels = DevicePixelRect(Region, Shot.PixelRatio(), Shot.Image.size());
    if (Pixels.isEmpty())
        return {};
    QImage Part = Shot.Image.copy(Pixels);
    Part.setDevicePixelRatio(1.0);
    return Part;
}

QRect BandBetween(const QPoint& Anchor, const QPoint& Current)
{
    return QRect(QPoint(qMin(Anchor.x(), Current.x()), qMin(Anchor.y(), Current.y())),
                 QPoint(qMax(Anchor.x(), Current.x()), qMax(Anchor.y(), Current.y())));
}
