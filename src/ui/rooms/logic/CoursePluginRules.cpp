/*
 * Builds the parameter text the course plug-in is started with and the local channel name through
 * which it reports back.
 */
#include "CoursePluginRules.h"

QString CoursePluginParams(const QString& Host, const QString& UserID, const QString& NickName,
                           bool IsTeacher, quint64 PanelWinId, quint64 RoomWinId)
{
    // Fields are joined with "|" in a fixed order after a constant second field. Example: a
    // teacher with panel id 5 and room id 9 gives "host|6789|uid|nick|-1|5|9". Only the nickname
    // is trimmed.
    return Host + QStringLiteral("|6789|") + UserID + QLatin1Char('|') + NickName.trimmed() +
           QLatin1Char('|') + (IsTeacher ? QStringLiteral("-1") : QStringLiteral("0")) +
           QLatin1Char('|') + QString::number(PanelWinId) + QLatin1Char('|') +
           QString::number(RoomWinId);
}

QString CoursePluginChannelName(quint64 RoomWinId)
{
    return QStringLiteral("quillon-course-") + QString::number(RoomWinId);
}
