#pragma once

#include "core/TImageItem.h"

#include <QList>
#include <QString>

// The name a picture is stored under on the server: its digest and the file's own extension.
QString StoredImageName(const TImageItem& Image);

struct TPictureUpload
{
    QString SaveName;
    QString FileName;
};

// The pictures a message really carries: those whose file still exists and whose token is
// still in the text the user is sending. Deleted tokens must not cost an upload.
struct TPictureSelection
{
    QString ImgData; // {"imagelist":[{"filename":...}]}, an empty array without pictures
    QList<TPictureUpload> Uploads;
};

TPictureSelection SelectPicturesToSend(const QList<TImageItem>& Images, const QString& MemoText);
