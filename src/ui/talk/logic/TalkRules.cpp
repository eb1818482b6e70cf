/*
 * Turns a contact's record and the logged-in user's type into what a talk window shows and sends:
 * the card for the top band, the card and expert page addresses, captions, the send check with its
 * refusal text, the outgoing message item, and a fallback font for received entries. The functions
 * keep no state of their own, so a window may call them in any order. Sending goes through
 * CheckTalkSend, then TalkRefusalText on a refusal, or BuildTalkMessage when the check passes.
 */
#include "ui/talk/logic/TalkRules.h"

#include "core/UserType.h"
#include "format/ChatHtml.h"
#include "format/FontDescriptor.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// The service and super-admin cards share these two lines, so both show the same text.
const QString ServiceSlogan = QStringLiteral("Talvero，真诚为您服务！");
const QString ServiceMotto = QStringLiteral("让全球每一位投资者都可以方便的获取最满意的专家服务");

} // namespace

// Starts from a default card with an empty key and every flag false. A type outside the five cases
// keeps that card, with only the group caption filled by UserTypeToName. A customer's key is fixed
// by sex, an expert's or service user's key is its user ID, and the advisor and super-admin keys
// are fixed.
TTalkCard TalkCard(const TMeInfo& Contact, int MyUserType)
{
    TTalkCard Card;
    UserTypeToName(Contact.UserType, Card.GroupCaption);
    switch (Contact.UserType) {
    case UT_Customer:
        // Any nonzero Sex picks the woman's card and 0 picks the man's.
        Card.CardKey = Contact.Sex != 0 ? QStringLiteral("cwoman") : QStringLiteral("cman");
        // Only an expert viewer is kept from the customer's phone number; every other viewer type
        // sees it.
        if (MyUserType != UT_Expert)
            Card.Desc = QStringLiteral("手机：") + Contact.PhoneNum;
        break;
    case UT_Expert:
        Card.CardKey = Contact.UserId;
        Card.Desc = QStringLiteral("点击专家照片，了解该专家");
        Card.Desc2IsLink = true;
        Card.RiskNotice = true;
        Card.ShowSharedFiles = true;
        break;
    case UT_Service:
        Card.CardKey = Contact.UserId;
        Card.Desc = ServiceSlogan;
        Card.Desc2 = ServiceMotto;
        break;
    case UT_Advisor:
        Card.CardKey = QStringLiteral("guwen");
        Card.Desc = QStringLiteral("我是您的私人财富顾问，真诚为您服务！");
        Card.Desc2 = QStringLiteral("私人服务热线：") + Contact.PhoneNum;
        break;
    case UT_SuperAdmin:
        Card.CardKey = QStringLiteral("service");
        Card.Desc = ServiceSlogan;
        Card.Desc2 = ServiceMotto;
        break;
    default:
        break;
    }
    return Card;
}

QString CardPageUrl(const QString& FtpHost, const QString& CardKey)
{
    // A missing host or key gives an empty address rather than a half-built one.
    if (FtpHost.isEmpty() || CardKey.isEmpty())
        return {};
    // The key is a user ID typed by hand somewhere; it stays one path segment.
    return QStringLiteral("Http://") + FtpHost + QStringLiteral("/expert/") +
           QString::fromLatin1(QUrl::toPercentEncoding(CardKey)) + QStringLiteral(".html");
}

QString ExpertListUrl(const QString& WebHost, const QString& ExpertID)
{
    if (WebHost.isEmpty())
        return {};
    QUrl Url;
    Url.setScheme(QStringLiteral("http"));
    Url.setHost(WebHost);
    // The port is fixed in the address, and toString with FullyEncoded percent-encodes whatever
    // the host, path or OperId value needs.
    Url.setPort(81);
    Url.setPath(QStringLiteral("/explist.aspx"));
    QUrlQuery Query;
    Query.addQueryItem(QStringLiteral("OperId"), ExpertID);
    Url.setQuery(Query);
    return Url.toString(QUrl::FullyEncoded);
}

QString RiskNoticeHtml()
{
    return QStringLiteral(
        "<div style=\"padding:10px;font-size:12px;color:#003399\"><span "
        "style=\"padding-top:10px;font-size:14px;color:#FF0000\">【风险提示】</span>"
        "专家建议仅供交流学习用途，不作为买卖建议，据此操作风险自担！<br/></div>");
}

QString TalkCaption(const QString& NickName)
{
    return QStringLiteral("与 ") + NickName + QStringLiteral(" 交谈中");
}

QString UserLabel(const QString& NickName, const QString& UserID)
{
    return NickName + QStringLiteral(" [") + UserID + QLatin1Char(']');
}

TTalkRefusal CheckTalkSend(const QString& Text, const TMeInfo& Contact, int MyUserType)
{
    // Blank is checked first, so whitespace-only text to an offline contact gives Blank, not
    // Offline; after trimmed(), text such as "  \n" counts as blank.
    if (Text.trimmed().isEmpty())
        return TTalkRefusal::Blank;
    if (!Contact.IsOnline)
        return TTalkRefusal::Offline;
    // Only a customer sender is stopped by NoDisturb; an expert or service user still reaches such
    // a contact.
    if (MyUserType == UT_Customer && Contact.NoDisturb)
        return TTalkRefusal::NoDisturb;
    return TTalkRefusal::None;
}

QString TalkRefusalText(TTalkRefusal Refusal)
{
    // None and Blank fall to the default and give an empty string, so the caller shows no box for
    // them.
    switch (Refusal) {
    case TTalkRefusal::Offline:
        return QStringLiteral("该用户不在线不能对其发送即时消息，请选择发送短信功能！");
    case TTalkRefusal::NoDisturb:
        return QStringLiteral("该用户设置了免打扰功能,暂时无法对其发送消息！");
    default:
        return {};
    }
}

// Deptid is taken from the contact, not the sender. Only the text is changed, trimmed and turned
// into HTML by TextToHtml; the font string and image data pass through as given.
TMessageItem BuildTalkMessage(const TTalkSendInput& Input, const TMeInfo& Me,
                              const TMeInfo& Contact)
{
    TMessageItem Item;
    Item.Deptid = Contact.Deptid;
    Item.FromUser = Me.UserId;
    Item.FromUserType = Me.UserType;
    Item.FromNickName = Me.NickName;
    Item.FromUserIBTeach = Me.IBTeach;
    Item.ToUser = Contact.UserId;
    Item.TouserType = Contact.UserType;
    Item.Content = TextToHtml(Input.Text.trimmed(), true);
    Item.FontString = Input.FontString;
    Item.ImgData = Input.ImgData;
    return Item;
}

QString ReadableFontString(const QString& FontString)
{
    // A descriptor that JsonToFont reads with a positive size is returned as given. Anything else,
    // such as size 0 or negative, is replaced by a default font whose size is set to 10.
    if (JsonToFont(FontString).Size > 0)
        return FontString;
    TChatFont Default;
    Default.Size = 10;
    return FontToJson(Default);
}
