/*
 * Picks the pictures an outgoing message uploads: each image whose file exists and whose token
 * MemoText still holds gets its stored name, which goes into the image-list JSON and, with its
 * local file, into Uploads.
 */
#include "format/OutgoingPictures.h"

#include "core/RecordJson.h"
#include "format/InlineTokens.h"

#include <QFileInfo>

QString StoredImageName(const TImageItem& Image)
{
    const QString suffix = QFileInfo(Image.ImgFile).suffix();
    // A file without an extension is stored under the bare digest.
    return suffix.isEmpty() ? Image.Md5 : Image.Md5 + QLatin1Char('.') + suffix;
}

TPictureSelection SelectPicturesToSend(const QList<TImageItem>& Images, const QString& MemoText)
{
    TPictureSelection selection;
    QStringList names;
    for (const TImageItem& image : Images) {
        if (!QFileInfo::exists(image.ImgFile) || !MemoText.contains(MakeImageToken(image.Md5)))
            continue;
        const QString stored = StoredImageName(image);
        names.append(stored);
        selection.Uploads.append({stored, image.ImgFile});
    }
    selection.ImgData = WriteImageList(names);
    return selection;
}
