/*
 * Checks where the course plug-in path comes from: Load reads PluginPath from the Course section
 * of an ini file, matching section and key in any case and trimming the value, and falls back to
 * the program folder it is given plus RIDederoVid.exe when the value is blank or missing. Each
 * table row writes its own Local.ini into a fresh folder; an empty file gives
 * /opt/q/RIDederoVid.exe, and a PluginPath under a Login section is ignored.
 */
#include "core/TIniFile.h"
#include "support/TempDir.h"
#include "ui/rooms/logic/TCourseSettings.h"

#include <gtest/gtest.h>

using quillon::test::TempDir;

TEST(TCourseSettings, PluginPathFromAnyCaseOrBesideTheProgram)
{
    const struct
    {
        const char* Text;
        QString PluginPath;
    } cases[] = {
        {"", "/opt/q/RIDederoVid.exe"},
        {"[Course]\nPluginPath=/usr/lib/q/course-plugin\n", "/usr/lib/q/course-plugin"},
        {"[course]\npluginpath= /usr/lib/q/course-plugin \n", "/usr/lib/q/course-plugin"},
        {"[Course]\nPluginPath=   \n", "/opt/q/RIDederoVid.exe"},
        {"[Login]\nPluginPath=/elsewhere\n", "/opt/q/RIDederoVid.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // A fresh folder per case keeps one row's file from reaching the next.
        TempDir dir;
        dir.write("Local.ini", c.Text);
        const TIniFile ini(dir.file("Local.ini"));
        // "/opt/q/" keeps its trailing slash, and the fallback is that text followed directly by
        // the file name.
        EXPECT_EQ(TCourseSettings::Load(ini, "/opt/q/").PluginPath, c.PluginPath);
    }
}
