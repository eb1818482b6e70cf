/*
 * Builds both forms of a received message from one cleaned text, then replaces each image token
 * with a picture tag that points at the waiting picture in the shown form and at the web address
 * in the stored form.
 */
#include "ui/main/ImMessageContent.h"

#include "core/RecordJson.h"
#include "format/ChatHtml.h"
#include "format/InlineTokens.h"
#include "format/ReceivedHtml.h"

#include <QFileInfo>
#include <QUrl>

TImMessageContent PrepareImMessageContent(const QString& Content, const QString& ImgData,
                                          const QString& WaitImgFile, const QString& ImageWebRoot,
                                          qsizetype MaxChars)
{
    TImMessageContent Result;
    Result.Shown = ReplaceFaceTokens(
        CleanReceivedHtml(Content, MakeReceivedHtmlPolicy(ImageWebRoot, MaxChars)));
    Result.Stored = Result.Shown;
    const QStringList Images = ReadImageList(ImgData);
    // Without images both forms stay identical.
    if (Images.isEmpty())
        return Result;
    const QString WaitSrc = QUrl::fromLocalFile(WaitImgFile).toString();
    for (const QString& FileName : Images) {
        // The token uses the name without its extensions, e.g. "a1.b.png" gives "a1.b", while the
        // stored address keeps the full FileName.
        const QString Name = QFileInfo(FileName).completeBaseName();
        const QString Token = MakeImageToken(Name);
        // Tokens are matched without regard to case.
        Result.Shown.replace(Token, MakeImageTag(Name, WaitSrc), Qt::CaseInsensitive);
        Result.Stored.replace(Token, MakeImageTag(Name, ImageWebRoot + FileName),
                              Qt::CaseInsensitive);
    }
    return Result;
}
