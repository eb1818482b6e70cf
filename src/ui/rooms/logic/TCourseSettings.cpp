/*
 * Takes [Course] PluginPath from Local.ini, trimmed; when blank, appends the plug-in file name
 * straight onto BinPath, which must therefore end in a separator.
 */
#include "ui/rooms/logic/TCourseSettings.h"

#include "core/TIniFile.h"
#include "ui/rooms/logic/CoursePluginRules.h"

TCourseSettings TCourseSettings::Load(const TIniFile& LocalIni, const QString& BinPath)
{
    TCourseSettings S;
    S.PluginPath =
        LocalIni.ReadString(QStringLiteral("Course"), QStringLiteral("PluginPath")).trimmed();
    if (S.PluginPath.isEmpty())
        S.PluginPath = BinPath + QLatin1String(CoursePluginExeName);
    return S;
}
