/*
 * Decides a room's moderation menu, converts between "|"-separated ID lists and the entries the
 * list dialog shows, and builds the HTML line for a room reminder.
 */
#include "RoomModeration.h"

#include "core/UserType.h"
#include "format/ChatHtml.h"

bool UserMenuAllowed(int ViewerType, bool ViewerAssists)
{
    return ViewerType == UT_Expert || ViewerType == UT_Service || ViewerType == UT_SuperAdmin ||
           (ViewerType == UT_Advisor && ViewerAssists);
}

TUserMenuState UserMenuState(int ViewerType, const QString& ViewerID,
                             const TSelectedMember* Selected, const QString& AssistantList)
{
    TUserMenuState state;
    state.ViewBackList = true;
    // Experts and advisors manage the black list; the assistant list is the staff's.
    state.ViewAssistant = ViewerType != UT_Expert && ViewerType != UT_Advisor;
    // With no selected row only the two list views are decided, and SetAssistant and Kick stay
    // false.
    if (!Selected)
        return state;
    const int type = Selected->UserType;
    const bool self = SameUserId(Selected->UserID, ViewerID);
    // A viewer can never act on themselves. Only experts and advisors not already in AssistantList
    // can be made assistants, and customer service and administrators can never be kicked.
    state.SetAssistant = !self && (type == UT_Expert || type == UT_Advisor) &&
                         !InBarList(AssistantList, Selected->UserID);
    state.Kick = !self && (type == UT_Customer || type == UT_Expert || type == UT_Advisor);
    // This runs only when a row is selected, so an expert gets ViewAssistant false with Selected
    // null but true once a member is chosen. Service and administrators already had it true.
    if (ViewerType == UT_Expert || ViewerType == UT_Service || ViewerType == UT_SuperAdmin)
        state.ViewAssistant = true;
    return state;
}

QStringList BarListEntries(const QString& List)
{
    QStringList entries;
    for (const QString& item : List.split(QLatin1Char('|')))
        if (!item.trimmed().isEmpty())
            entries.append(item);
    return entries;
}

// Example: {"a","b"} gives "|a|b|", and an empty list gives "|". This is the both-ends form that
// BarListEntries and IsCreatorOrAssistant read.
QString BarListFromEntries(const QStringList& Kept)
{
    QString list = QStringLiteral("|");
    for (const QString& id : Kept)
        list += id + QLatin1Char('|');
    return list;
}

QString RoomReminderHtml(const QString& Text)
{
    // Text is HTML-escaped before it is wrapped, so any markup in a reminder shows literally.
    return FormatAlertLine(
        QStringLiteral("<DIV style=\"\"line-height:100%;padding-left:10px; padding-bottom:0px;"
                       "padding-top:6px;;font-family:宋体;color:#FF0000;font-size:12pt;"
                       "text-decoration:\"\">") +
        Text.toHtmlEscaped() + QStringLiteral("</DIV>"));
}
