#pragma once

#include <QImage>

// One memory budget for the decoded pictures of every view, so a room flooded with pictures
// cannot take the machine's memory: a picture that does not fit is shown scaled down to a
// thumbnail, and when not even that fits, not at all. The budget is set by the program from
// its settings; views charge what they show and give it back when they are emptied.

void SetPictureMemoryBudget(qint64 Bytes);
qint64 PictureMemoryBudget();
qint64 PictureMemoryInUse();

// Longest side of a picture shown scaled down.
inline constexpr int PictureThumbnailSide = 320;

// Longest side a picture is shown at: a larger one is decoded straight to this size, so a
// 6000x6000 photo costs 4 MB instead of 144 MB and the decoder never builds the full image.
inline constexpr int PictureShownSide = 1024;

// The picture to show for Image: itself, a thumbnail, or a null image; Charged grows by what
// was charged against the budget.
QImage ChargePicture(const QImage& Image, qint64& Charged);

// Gives back what a view charged.
void ReleasePictures(qint64 Bytes);
