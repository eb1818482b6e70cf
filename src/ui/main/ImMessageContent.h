#pragma once

#include <QString>

// The two forms of a received one-to-one message: what the talk window shows first (pictures
// still waiting, the waiting picture in their place) and what the history keeps (pictures at
// their final web address). Both are cleaned of what the service's clients never write and cut
// at MaxChars (ReceivedHtml.h), and have face tokens expanded.
struct TImMessageContent
{
    QString Shown;
    QString Stored;
};

TImMessageContent PrepareImMessageContent(const QString& Content, const QString& ImgData,
                                          const QString& WaitImgFile, const QString& ImageWebRoot,
                                          qsizetype MaxChars);
