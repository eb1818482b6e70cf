/*
 * Checks the course plug-in hand-off from both sides: the parameter string a room window passes,
 * the local-socket channel that waits for the plug-in's greeting, and the demo plug-in run as a
 * real process. The link must Listen on a named channel first; a peer that connects and sends a
 * greeting line makes it emit Greeted with the window id from that line and write a reply. The
 * demo takes the parameter string as its only argument, greets, and ends once the link is
 * destroyed.
 */
#include "ui/rooms/logic/TCoursePluginLink.h"
#include "ui/rooms/logic/CoursePluginRules.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

TEST(CoursePluginParams, HostPortUserTeacherFlagAndBothWindowIds)
{
    // Fields are joined with "|": host, the fixed 6789, user ID, the display name trimmed of
    // spaces, -1 for a teacher or 0 otherwise, then the two window ids, e.g. 4711 and 99 end the
    // string.
    EXPECT_EQ(CoursePluginParams(QStringLiteral("10.0.0.5"), QStringLiteral("zhuanjia01"),
                                 QStringLiteral(" 王金山 "), true, 4711, 99),
              QStringLiteral("10.0.0.5|6789|zhuanjia01|王金山|-1|4711|99"));
    EXPECT_EQ(CoursePluginParams(QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("n"),
                                 false, 1, 2),
              QStringLiteral("h|6789|u|n|0|1|2"));
}

TEST(TCoursePluginLink, AnswersTheGreetingAndIgnoresOtherLines)
{
    TCoursePluginLink link;
    // The name comes from the process ID, so test processes running at once listen on different
    // channels.
    const QString channel = CoursePluginChannelName(quint64(QCoreApplication::applicationPid()));
    ASSERT_TRUE(link.Listen(channel));
    QSignalSpy greeted(&link, &TCoursePluginLink::Greeted);

    QLocalSocket plugin;
    plugin.connectToServer(channel);
    ASSERT_TRUE(plugin.waitForConnected(10000));
    // Both lines arrive in one write; only the second has the greeting's form.
    plugin.write("hello\n3026 0 123456\n");
    ASSERT_TRUE(greeted.wait(10000));
    // The greeting's third field is the window id Greeted reports.
    EXPECT_EQ(greeted.at(0).at(0).toULongLong(), 123456u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plugin.canReadLine(); }, 10000));
    EXPECT_EQ(plugin.readLine(), QByteArray("3026 0 0\n"));
    // Still one emission, so the "hello" line raised nothing.
    EXPECT_EQ(greeted.count(), 1);
}

TEST(TCoursePluginLink, AChannelThatCannotBeOpenedSaysWhy)
{
    TCoursePluginLink link;
    QString error;
    // Listening on a path under a missing folder fails, and the reason is written to error.
    EXPECT_FALSE(link.Listen(QStringLiteral("/nonexistent-folder/quillon-course"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The demo's stand-in plug-in, started as a room window starts a plug-in: it greets with a
// window id and ends once the room window's channel closes.
TEST(TCoursePluginLink, DemoPluginGreetsTheRoomWindowAndEndsWithIt)
{
    auto link = std::make_unique<TCoursePluginLink>();
    // The channel name is built from this number, and the same number goes last in the parameters,
    // which is how the demo finds the channel.
    const quint64 roomWinId = 4242000 + quint64(QCoreApplication::applicationPid());
    ASSERT_TRUE(link->Listen(CoursePluginChannelName(roomWinId)));
    QSignalSpy greeted(link.get(), &TCoursePluginLink::Greeted);

    QProcess plugin;
    plugin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    plugin.start(QStringLiteral(QUILLON_TEST_BIN_DIR "/quillon-course-demo"),
                 {CoursePluginParams(QStringLiteral("127.0.0.1"), QStringLiteral("kehu01"),
                                     QStringLiteral("张小明"), false, 1, roomWinId)});
    ASSERT_TRUE(plugin.waitForStarted(10000)) << plugin.errorString().toStdString();
    // Checking the count first covers a greeting that arrived before wait() began, which wait()
    // would not see.
    ASSERT_TRUE(greeted.count() > 0 || greeted.wait(30000));
    EXPECT_NE(greeted.at(0).at(0).toULongLong(), 0u);

    // Destroying the link closes the channel; the demo must then exit on its own with a normal
    // status.
    link.reset();
    EXPECT_TRUE(plugin.waitForFinished(30000));
    EXPECT_EQ(plugin.exitStatus(), QProcess::NormalExit);
}

TEST(TCoursePluginLink, DemoPluginRefusesParametersItCannotRead)
{
    QProcess plugin;
    // A parameter string with too few fields makes the demo exit with code 2.
    plugin.start(QStringLiteral(QUILLON_TEST_BIN_DIR "/quillon-course-demo"), {"a|b"});
    ASSERT_TRUE(plugin.waitForFinished(30000));
    EXPECT_EQ(plugin.exitCode(), 2);
}
