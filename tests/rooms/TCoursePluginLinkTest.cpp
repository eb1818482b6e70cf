#include "ui/rooms/logic/TCoursePluginLink.h"
#include "ui/rooms/logic/CoursePluginRules.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(CoursePluginParams, HostPortUserTeacherFlagAndBothWindowIds)
{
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
    const QString channel = CoursePluginChannelName(quint64(QCoreApplication::applicationPid()));
    ASSERT_TRUE(link.Listen(channel));
    QSignalSpy greeted(&link, &TCoursePluginLink::Greeted);

    QLocalSocket plugin;
    plugin.connectToServer(channel);
    ASSERT_TRUE(plugin.waitForConnected(10000));
    plugin.write("hello\n3026 0 123456\n");
    ASSERT_TRUE(greeted.wait(10000));
    EXPECT_EQ(greeted.at(0).at(0).toULongLong(), 123456u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plugin.canReadLine(); }, 10000));
    EXPECT_EQ(plugin.readLine(), QByteArray("3026 0 0\n"));
    EXPECT_EQ(greeted.count(), 1);
}

TEST(TCoursePluginLink, AChannelThatCannotBeOpenedSaysWhy)
{
    TCoursePluginLink link;
    QString error;
    EXPECT_FALSE(link.Listen(QStringLiteral("/nonexistent-folder/quillon-course"), &error));
    EXPECT_FALSE(error.isEmpty());
}
