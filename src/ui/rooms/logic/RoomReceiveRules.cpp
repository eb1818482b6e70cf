/*
 * Decides how a received room item is presented to the logged-in user: the name line over it, the
 * welcome line for a newcomer, the sound file for its kind, and whether it is announced.
 */
#include "RoomReceiveRules.h"

#include "core/TBaseInfoItem.h"
#include "core/TPathInfo.h"
#include "core/UserType.h"
#include "format/ChatHtml.h"

QString RoomEntryName(TInfoType InfoType, const TRoomViewer& Viewer, const TBaseInfoItem& Item,
                      const QString& AddresseeName)
{
    // Only private messages get a composed name. The staff branch comes first, so customer service
    // sees "…对…说" even on its own messages.
    if (InfoType != IT_AloneMes)
        return Item.FromNickName;
    if (Viewer.UserType == UT_Service || Viewer.UserType == UT_SuperAdmin)
        return Item.FromNickName + QStringLiteral("对") + AddresseeName + QStringLiteral("说");
    // The sender comparison ignores case, as RoomAnnounce's does.
    if (Item.FromUser.compare(Viewer.UserID, Qt::CaseInsensitive) == 0)
        return QStringLiteral("我对") + AddresseeName + QStringLiteral("说");
    // A private message from someone else is labelled by the sender's type, so recipients see
    // "管理员" or "系统" instead of the nickname.
    if (Item.FromUserType == UT_Service)
        return QStringLiteral("管理员");
    if (Item.FromUserType == UT_SuperAdmin)
        return QStringLiteral("系统");
    return Item.FromNickName;
}

QString RoomJoinLine(const QString& NickName)
{
    return FormatSystemLine(QStringLiteral("【系统消息】"),
                            NickName.toHtmlEscaped() +
                                QStringLiteral("进来了！大家热烈欢迎他的到来吧！"));
}

QString RoomSoundFile(TInfoType InfoType)
{
    switch (InfoType) {
    case IT_PubMes:
        return PathInfo().PubMessageSoundFile();
    case IT_AloneMes:
        return PathInfo().MessageSoundFile();
    case IT_ZhiLin:
        return PathInfo().CmdSoundFile();
    default:
        return {};
    }
}

TRoomAnnounce RoomAnnounce(TInfoType InfoType, const TRoomViewer& Viewer, const TBaseInfoItem& Item,
                           bool SoundOptionOn)
{
    TRoomAnnounce a;
    const bool sounding = InfoType == IT_PubMes || InfoType == IT_AloneMes || InfoType == IT_ZhiLin;
    // Kinds outside the three sounding ones, and the viewer's own items, return both flags false.
    // History items still draw attention but play no sound.
    if (!sounding || Item.FromUser.compare(Viewer.UserID, Qt::CaseInsensitive) == 0)
        return a;
    a.PlaySound = SoundOptionOn && !Item.IsHistory;
    a.DrawAttention = true;
    return a;
}
