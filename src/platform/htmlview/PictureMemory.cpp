/*
 * Keeps a process-wide byte budget for decoded pictures in atomics. ChargePicture reserves memory
 * for an image, or for a thumbnail when the full image does not fit. ReleasePictures gives bytes
 * back.
 */
#include "platform/htmlview/PictureMemory.h"

#include "core/TContentLimits.h"

#include <atomic>

namespace {

std::atomic<qint64> Budget{TContentLimits().PictureMemoryBytes};
std::atomic<qint64> InUse{0};

// Compare-and-swap loop: the charge succeeds only while InUse plus Bytes stays within the budget,
// and it retries when another thread changed InUse in between.
bool TryCharge(qint64 Bytes)
{
    qint64 Current = InUse.load();
    do {
        if (Current + Bytes > Budget.load())
            return false;
    } while (!InUse.compare_exchange_weak(Current, Current + Bytes));
    return true;
}

} // namespace

void SetPictureMemoryBudget(qint64 Bytes)
{
    Budget = Bytes;
}

qint64 PictureMemoryBudget()
{
    return Budget;
}

qint64 PictureMemoryInUse()
{
    return InUse;
}

QImage ChargePicture(const QImage& Image, qint64& Charged)
{
    if (Image.isNull())
        return {};
    if (TryCharge(Image.sizeInBytes())) {
        // Charged accumulates, so the caller keeps the running total it must later release.
        Charged += Image.sizeInBytes();
        return Image;
    }
    const QImage Small =
        Image.width() > PictureThumbnailSide || Image.height() > PictureThumbnailSide
            ? Image.scaled(PictureThumbnailSide, PictureThumbnailSide, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation)
            : Image;
    // An image already within the thumbnail side is not scaled, so its size is not smaller and it
    // is refused here.
    if (Small.sizeInBytes() < Image.sizeInBytes() && TryCharge(Small.sizeInBytes())) {
        Charged += Small.sizeInBytes();
        return Small;
    }
    // A null result means nothing was charged for this image.
    return {};
}

void ReleasePictures(qint64 Bytes)
{
    InUse -= Bytes;
}
