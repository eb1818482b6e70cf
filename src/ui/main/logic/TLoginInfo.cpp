/*
 * Builds the post-login context from the user's record, together with the status-bar texts and the
 * membership reminder derived from it.
 */
#include "ui/main/logic/TLoginInfo.h"

#include "core/UserType.h"
#include "ui/main/logic/NoticeRules.h"

#include <QStringList>
#include <cmath>

TLoginContext TLoginContext::From(const TMeInfo& Me, const QString& PartnerName)
{
    TLoginContext C;
    C.TitlePrefix = MakeTitlePrefix(PartnerName, Me.IBTeach);
    C.LoginUserID = Me.UserId;
    C.LoginNickName = Me.NickName;
    C.LoginUserType = Me.UserType;
    // Super admins carry no department id or name.
    C.IsSuperAdmin = Me.UserType == UT_SuperAdmin;
    if (!C.IsSuperAdmin) {
        C.LoginDeptID = Me.Deptid;
        C.LoginDeptName = Me.DeptName;
    }
    C.ModuleList = Me.EnumModule;
    return C;
}

QString MakeTitlePrefix(const QString& PartnerName, bool IBTeach)
{
    return PartnerName +
           (IBTeach ? QStringLiteral("TalveroTrade【白金版】 ") : QStringLiteral("TalveroTrade "));
}

QString MainWindowCaption(const QString& TitlePrefix)
{
    return TitlePrefix + AppTitle + QStringLiteral(" V") + AppVersion;
}

QString AccountPanelText(const TMeInfo& Me)
{
    return QStringLiteral("账号：") + Me.UserId;
}

QString NickNamePanelText(const TMeInfo& Me)
{
    // For a platinum customer, the first four characters of the nickname are dropped.
    if (Me.IBTeach && Me.UserType == UT_Customer)
        return Me.NickName.mid(4);
    return Me.NickName;
}

QString UserTypePanelText(const TMeInfo& Me)
{
    QString Name;
    UserTypeToName(Me.UserType, Name);
    return Me.IBTeach ? QStringLiteral("【VIP】") + Name : Name;
}

// The level rises every 20 active days. Example: 600 hours are 25.0 days, which gives level 1 and
// 15.0 days to the next level.
QString LevelPanelText(double OnlineTimeHours)
{
    const double Days = OnlineTimeHours / 24.0;
    const int Level = static_cast<int>(std::trunc(Days / 20.0));
    const double Remaining = (Level + 1) * 20.0 - Days;
    return QStringLiteral("等级：%1,活跃天数：%2天,下次升级还需：%3天")
        .arg(Level)
        .arg(Days, 0, 'f', 1)
        .arg(Remaining, 0, 'f', 1);
}

std::optional<int> MembershipDaysLeft(const QString& Vipedate, const QDate& Today)
{
    // Only the first ten characters are read, so a date followed by a time still parses.
    const QDate End = QDate::fromString(Vipedate.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!End.isValid())
        return std::nullopt;
    return static_cast<int>(Today.daysTo(End));
}

bool NeedsMembershipReminder(const TMeInfo& Me, const QDate& Today)
{
    const auto Days = MembershipDaysLeft(Me.Vipedate, Today);
    // Reminds only with 1 to 4 days left. Zero, past and unreadable dates give no reminder.
    return Me.IBTeach && Days && *Days > 0 && *Days < 5;
}

QString MembershipReminderHtml(int DaysLeft)
{
    return RedNoticeBlock(
        QStringLiteral("您的白金版权限即将在%1天后到期，请尽快联系Talvero客服或您的财富顾问！")
            .arg(DaysLeft));
}
