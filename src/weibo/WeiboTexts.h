#pragma once

#include <QString>

// The texts posted to the microblog. SiteAddress is the service's public web site, whose
// page "hudong.asp" links a post back to its author.
struct TWeiboAuthor
{
    int UserType = 0;
    QString UserId;
    QString NickName;
    QString IBOperID;
};

// The dialog's body: for an expert or a wealth advisor two spaces, the link to the author's
// page and a space before the trimmed content; for anyone else the trimmed content.
QString SendWeiboBody(const TWeiboAuthor& Author, const QString& SiteAddress,
                      const QString& Content);
// "#item#" for a chosen item, empty otherwise.
QString WeiboTopic(const QString& Item);
QString PersonalWeiboText(const QString& Topic, const QString& Body);
// Staff post under the service's name; everyone else is named in 【】.
QString OfficialWeiboText(const TWeiboAuthor& Author, const QString& Topic, const QString& Body);

// A room message repeated on the microblog under the column label ("#盘中寄语#").
struct TRoomWeiboTexts
{
    QString Official;
    QString Personal;
};
TRoomWeiboTexts RoomMessageWeiboTexts(const TWeiboAuthor& Author, const QString& SiteAddress,
                                      const QString& Label, const QString& Text);
