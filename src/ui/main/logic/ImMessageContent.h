#pragma once

#include "core/TContentLimits.h"

#include <QString>

// The two forms of a received one-to-one message: what the talk window shows first (pictures
// still waiting, the waiting picture in their place) and what the history keeps (pictures at
// their final web address), as PrepareReceivedContent (ReceivedContent.h) makes them under
// Limits.
struct TImMessageContent
{
    QString Shown;
    QString Stored;
};

TImMessageContent PrepareImMessageContent(const QString& Content, const QString& ImgData,
                                          const QString& WaitImgFile, const QString& ImageWebRoot,
                                          const TContentLimits& Limits);
