#pragma once

#include "format/ReceivedHtml.h"

#include <QString>

// A received room or talk message made ready twice over: for the view, with each listed
// picture shown as the waiting picture under the picture's id; for the history, with the
// pictures at their web addresses. The steps run in this order: the old-image token is
// rewritten, everything is cleaned and cut by Policy, then faces and listed pictures are put in
// place, only ever in the text, never inside a tag. Listed names that are not stored picture
// names (IsStoredImageName) are ignored, and the listed pictures share the entry's picture
// allowance (Policy.MaxPictures) with the pictures of the content; faces, small and from the
// program's own folder, do not count.
struct TReceivedContent
{
    QString Display;
    QString History;
};

TReceivedContent PrepareReceivedContent(const QString& Content, const QString& ImgData,
                                        const QString& WaitImgSrc, const QString& ImageWebRoot,
                                        const TReceivedHtmlPolicy& Policy);
