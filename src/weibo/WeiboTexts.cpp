/*
 * Pure string functions that build the microblog texts from an author and a message: a link to the
 * author's page on the service's web site, an optional "#topic#" tag and a name in 【】 chosen by
 * user type. TfrmSendWeibo combines SendWeiboBody, WeiboTopic and the Personal and Official
 * builders. RoomMessageWeiboTexts produces both variants of a room message at once.
 */
#include "WeiboTexts.h"

#include "core/UserType.h"

namespace {

QString SitePage(const QString& SiteAddress)
{
    QString site = SiteAddress.trimmed();
    if (!site.isEmpty() && !site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    // Example: " x.cn " gives "x.cn/hudong.asp?". An empty address gives just "hudong.asp?".
    return site + QStringLiteral("hudong.asp?");
}

} // namespace

QString SendWeiboBody(const TWeiboAuthor& Author, const QString& SiteAddress,
                      const QString& Content)
{
    const QString text = Content.trimmed();
    if (Author.UserType == UT_Expert) {
        // UserId 12 and IBOperID 7 give "…hudong.asp?pid=12&id=7". Without an IBOperID the link
        // ends at pid=12.
        QString link = SitePage(SiteAddress) + QStringLiteral("pid=") + Author.UserId;
        if (!Author.IBOperID.isEmpty())
            link += QStringLiteral("&id=") + Author.IBOperID;
        return QStringLiteral("  ") + link + QLatin1Char(' ') + text;
    }
    // Advisors are linked by their own id with "id=" rather than "pid=".
    if (Author.UserType == UT_Advisor)
        return QStringLiteral("  ") + SitePage(SiteAddress) + QStringLiteral("id=") +
               Author.UserId + QLatin1Char(' ') + text;
    // Authors of any other type get no link, only the trimmed content.
    return text;
}

QString WeiboTopic(const QString& Item)
{
    return Item.isEmpty() ? QString() : QLatin1Char('#') + Item + QLatin1Char('#');
}

QString PersonalWeiboText(const QString& Topic, const QString& Body)
{
    return Topic + QStringLiteral("【Talvero】") + Body;
}

QString OfficialWeiboText(const TWeiboAuthor& Author, const QString& Topic, const QString& Body)
{
    if (Author.UserType == UT_Service || Author.UserType == UT_SuperAdmin)
        return Topic + Body;
    return Topic + QStringLiteral("【") + Author.NickName + QStringLiteral("】") + Body;
}

TRoomWeiboTexts RoomMessageWeiboTexts(const TWeiboAuthor& Author, const QString& SiteAddress,
                                      const QString& Label, const QString& Text)
{
    QString query;
    QString official = Text.trimmed();
    // Advisors link by id, experts with an IBOperID by pid and id, and everyone else by pid alone.
    if (Author.UserType == UT_Advisor) {
        query = QStringLiteral("id=") + Author.UserId;
    } else if (Author.UserType == UT_Expert && !Author.IBOperID.isEmpty()) {
        query = QStringLiteral("pid=") + Author.UserId + QStringLiteral("&id=") + Author.IBOperID;
        official = Text;
    } else {
        query = QStringLiteral("pid=") + Author.UserId;
    }
    const QString link = SitePage(SiteAddress) + query;
    // Both texts share the label and the link. Official names the author in 【】, and Personal names
    // the service.
    return {Label + QStringLiteral("【") + Author.NickName + QStringLiteral("】  ") + link +
                QLatin1Char(' ') + official,
            Label + QStringLiteral("【Talvero】") + link + QLatin1Char(' ') + Text.trimmed()};
}
