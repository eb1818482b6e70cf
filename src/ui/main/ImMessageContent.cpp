#include "ui/main/ImMessageContent.h"

#include "format/ChatHtml.h"
#include "format/InlineTokens.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

TImMessageContent PrepareImMessageContent(const QString& Content, const QString& ImgData,
                                          const QString& WaitImgFile, const QString& ImageWebRoot)
{
    TImMessageContent Result;
    Result.Shown = ReplaceFaceTokens(Content);
    Result.Stored = Result.Shown;
    if (ImgData.trimmed().isEmpty())
        return Result;
    const QJsonArray Images = QJsonDocument::fromJson(ImgData.toUtf8())
                                  .object()
                                  .value(QStringLiteral("imagelist"))
                                  .toArray();
    const QString WaitSrc = QUrl::fromLocalFile(WaitImgFile).toString();
    for (const QJsonValue& Image : Images) {
        const QString FileName = Image.toObject().value(QStringLiteral("filename")).toString();
        if (FileName.isEmpty())
            continue;
        const QString Name = QFileInfo(FileName).completeBaseName();
        const QString Token = MakeImageToken(Name);
        Result.Shown.replace(Token, MakeImageTag(Name, WaitSrc), Qt::CaseInsensitive);
        Result.Stored.replace(Token, MakeImageTag(Name, ImageWebRoot + FileName),
                              Qt::CaseInsensitive);
    }
    return Result;
}
