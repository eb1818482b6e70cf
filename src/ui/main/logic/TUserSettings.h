#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The logged-in user's own switches and talk font, kept in the user's user.db.
struct TUserSettings
{
    bool IsOpenMessage = true;   // "开启上下线提示"
    bool IsOpenRoomSound = true; // "开启专家课堂声音提示"
    bool IsOpenImSound = true;   // "开启一对一交流声音提示"
    bool CloseToTray = false;    // "关闭时最小化到托盘"
    QFont IMMessageFont{QStringLiteral("宋体"), 12};
    QColor IMMessageColor{128, 0, 128};

    static TUserSettings Load(const QString& FileName);
    // False with the reason in Error when the file could not be written; it is left as it was.
    bool Save(const QString& FileName, QString* Error = nullptr) const;
};

// Windows colour values keep red in the low byte.
int ColorToWinColor(const QColor& Color);
QColor WinColorToColor(int Value);
