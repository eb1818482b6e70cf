/*
 * Tests stopping processes by executable name. A copy of /bin/sleep started under a mixed-case
 * name is stopped when it is asked for in lower case. An empty or unknown name stops nothing and
 * reports zero.
 */
#include "core/ProcessFunctions.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using quillon::test::TempDir;

TEST(KillProcessByName, StopsProcessesNamedIgnoringCase)
{
    TempDir dir;
    // A copy of sleep under the plug-in's name stands in for the plug-in.
    const QString exe = dir.file("RIDederoVid.exe");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    // The copy is given the owner execute bit explicitly before it is started.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);

    QProcess plugin;
    plugin.start(exe, {QStringLiteral("30")});
    ASSERT_TRUE(plugin.waitForStarted());

    // The result counts the processes stopped, so at least the one started above must be included.
    EXPECT_GE(KillProcessByName(QStringLiteral("ridederovid.exe")), 1);
    EXPECT_TRUE(plugin.waitForFinished(5000));
}

TEST(KillProcessByName, UnknownOrEmptyNameTouchesNothing)
{
    EXPECT_EQ(KillProcessByName(QString()), 0);
    EXPECT_EQ(KillProcessByName(QStringLiteral("no-such-program-quillon")), 0);
}
