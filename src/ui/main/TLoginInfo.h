#pragma once

#include "core/TMeInfo.h"

#include <QString>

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

inline const QString AppVersion = QStringLiteral("1.4.6");
inline const QString AppTitle = QStringLiteral("Talvero Quillon");

QString MakeTitlePrefix(const QString& PartnerName, bool IBTeach);
QString MainWindowCaption(const QString& TitlePrefix);

// Status bar panels 1 to 4 after login.
QString AccountPanelText(const TMeInfo& Me);
QString NickNamePanelText(const TMeInfo& Me);
QString UserTypePanelText(const TMeInfo& Me);
QString LevelPanelText(double OnlineTimeHours);

// True when Tag, written in decimal, is one item of the comma list.
bool ModuleListContains(const QString& ModuleList, int Tag);
