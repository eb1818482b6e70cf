/*
 * Builds the fixed promotional lines of the share text, ending in the download line with an
 * optional referral id.
 */
#include "ui/main/logic/ShareText.h"

#include "core/UserType.h"

QStringList ShareTextLines(int UserType, const QString& UserID, const QString& IBOperID,
                           const QString& DownloadAddress)
{
    QString Download = QStringLiteral("下载地址： ") + DownloadAddress;
    // An expert whose IBOperID is blank after trimming gets the bare address, like every other
    // user type.
    if (UserType == UT_Advisor)
        Download += QStringLiteral("?id=") + UserID;
    else if (UserType == UT_Expert && !IBOperID.trimmed().isEmpty())
        Download += QStringLiteral("?id=") + IBOperID;
    return {QStringLiteral("Talvero，中国领先的股票期货学习培训平台"),
            QString(),
            QStringLiteral("1、海量股票期货知识学习"),
            QStringLiteral("2、专家在线答疑、培训、实盘指导"),
            QStringLiteral("3、文字、语音、视频、微博、短信、电话等多种交流方式"),
            QString(),
            QStringLiteral("专家资源：经济学家、证券期货公司研究院精英、私募基金经"),
            QStringLiteral("理、民间实盘高手"),
            QString(),
            Download};
}
