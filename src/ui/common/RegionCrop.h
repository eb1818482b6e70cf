#pragma once

#include "platform/screen/TScreenShot.h"

#include <QImage>
#include <QRect>

// The screen pixels under a region chosen in device-independent pixels (relative to the
// screen's top left). Edges are widened outward on a scaled screen, so a region never loses a
// partly covered pixel, and the result stays inside the picture.
QRect DevicePixelRect(const QRect& Region, qreal PixelRatio, const QSize& PictureSize);

// The part of a frozen screen under Region; a null image for an empty region.
QImage CropRegion(const TScreenShot& Shot, const QRect& Region);

// The band between the point where a drag started and where it is now, both included,
// whichever way the drag went.
QRect BandBetween(const QPoint& Anchor, const QPoint& Current);
