#pragma once

#include <QString>

class TIniFile;

// Local.ini [Course]: which course plug-in program a room with a running course starts.
struct TCourseSettings
{
    QString PluginPath; // [Course] PluginPath; the plug-in beside the program when not set

    static TCourseSettings Load(const TIniFile& LocalIni, const QString& BinPath);
};
