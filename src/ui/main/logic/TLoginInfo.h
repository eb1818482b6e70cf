#pragma once

#include "core/ModuleList.h"
#include "core/TMeInfo.h"
#include "core/Version.h"

#include <QDate>
#include <QString>
#include <optional>

// The login context every window reads after login, and the texts the main window shows from
// it.
struct TLoginContext
{
    QString LoginUserID;
    QString LoginNickName;
    int LoginUserType = 0;
    QString LoginDeptID;
    QString LoginDeptName;
    bool IsSuperAdmin = false;
    QString ModuleList;
    QString TitlePrefix;

    static TLoginContext From(const TMeInfo& Me, const QString& PartnerName);
};

inline const QString AppVersion = QStringLiteral(QUILLON_VERSION);
inline const QString AppTitle = QStringLiteral("Talvero Quillon");

QString MakeTitlePrefix(const QString& PartnerName, bool IBTeach);
QString MainWindowCaption(const QString& TitlePrefix);

// Status bar panels 1 to 4 after login.
QString AccountPanelText(const TMeInfo& Me);
QString NickNamePanelText(const TMeInfo& Me);
QString UserTypePanelText(const TMeInfo& Me);
QString LevelPanelText(double OnlineTimeHours);

// Platinum membership ending within five days (but not yet ended) is reminded of every hour.
// Days are whole days from Today to the end date ("yyyy-mm-dd"); nothing for an unreadable or
// empty date.
std::optional<int> MembershipDaysLeft(const QString& Vipedate, const QDate& Today);
bool NeedsMembershipReminder(const TMeInfo& Me, const QDate& Today);
QString MembershipReminderHtml(int DaysLeft);
