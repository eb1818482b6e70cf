/*
 * Turns a received one-to-one message into its shown and stored forms by handing it to
 * PrepareReceivedContent with a policy built from the image web root and the limits.
 */
#include "ui/main/logic/ImMessageContent.h"

#include "format/ReceivedContent.h"

#include <QUrl>

TImMessageContent PrepareImMessageContent(const QString& Content, const QString& ImgData,
                                          const QString& WaitImgFile, const QString& ImageWebRoot,
                                          const TContentLimits& Limits)
{
    const TReceivedContent Prepared =
        PrepareReceivedContent(Content, ImgData, QUrl::fromLocalFile(WaitImgFile).toString(),
                               ImageWebRoot, MakeReceivedHtmlPolicy(ImageWebRoot, Limits));
    return {Prepared.Display, Prepared.History};
}
