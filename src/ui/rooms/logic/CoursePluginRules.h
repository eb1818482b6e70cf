#pragma once

#include <QString>
#include <QtGlobal>

// The course plug-in's executable name, looked for beside the program unless a setting names
// another path.
inline constexpr const char* CoursePluginExeName = "RIDederoVid.exe";

// Parameter text the course plug-in is started with; the window ids stand where the plug-in
// expects the panel and room-window handles, in decimal.
QString CoursePluginParams(const QString& Host, const QString& UserID, const QString& NickName,
                           bool IsTeacher, quint64 PanelWinId, quint64 RoomWinId);

// Name of the local channel through which a plug-in started by a room window greets it: the
// plug-in derives it from the room-window id it was given.
QString CoursePluginChannelName(quint64 RoomWinId);
