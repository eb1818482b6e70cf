#pragma once

#include <QString>
#include <QStringList>

// Which items of a room's user menu show. Selected is null when no row is chosen.
struct TUserMenuState
{
    bool SetAssistant = false;
    bool Kick = false;
    bool ViewBackList = false;
    bool ViewAssistant = false;
};

// The user menu opens for experts, customer service, administrators and advisors who assist
// the room.
bool UserMenuAllowed(int ViewerType, bool ViewerAssists);

struct TSelectedMember
{
    QString UserID;
    int UserType = 0;
};
TUserMenuState UserMenuState(int ViewerType, const QString& ViewerID,
                             const TSelectedMember* Selected, const QString& AssistantList);

// The non-blank user IDs of a "|"-separated list, in order.
QStringList BarListEntries(const QString& List);
// The list sent after editing: "|" followed by each kept ID and a "|".
QString BarListFromEntries(const QStringList& Kept);

// The red line a room reminder shows, the text escaped.
QString RoomReminderHtml(const QString& Text);
