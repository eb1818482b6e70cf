/*
 * Checks that the tray notifier counts and shows only talk messages that were neither replayed nor
 * seen at once, flattening their markup into one short plain line, and that marking them read
 * clears both the count and the count in the tooltip.
 */
#include "ui/main/TTrayNotifier.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TShown
{
    QString Title;
    QString Text;
};

TEST(TrayNotifierTest, BackgroundTalkIsCountedAndNotifiedAsOnePlainLine)
{
    QWidget Main;
    QList<TShown> Shown;
    // The callback stands in for the tray balloon and records each title and text that would be
    // shown.
    TTrayNotifier Tray(Main, [&](const QString& Title, const QString& Text) { Shown.append({Title, Text}); });

    // Tags are dropped, entities are decoded and the image tag becomes a bracketed placeholder,
    // giving the plain line checked below.
    Tray.TalkMessage(QStringLiteral("王金山"), QStringLiteral("在吗 <b>&lt;急&gt;</b><img src=\"x.gif\">&amp; 好"),
                     false, false);
    // The third argument marks a replayed message and the fourth one seen at once; neither is
    // shown or counted.
    Tray.TalkMessage(QStringLiteral("王金山"), QStringLiteral("replayed"), true, false);
    Tray.TalkMessage(QStringLiteral("王金山"), QStringLiteral("seen at once"), false, true);
    // Two hundred characters plus an unclosed tag are cut to the first 80 characters and an
    // ellipsis.
    Tray.TalkMessage(QStringLiteral("李德明"), QString(200, u'长') + QStringLiteral("<script>x</script"), false, false);
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_EQ(Shown[0].Title, QStringLiteral("王金山"));
    EXPECT_EQ(Shown[0].Text, QStringLiteral("在吗 <急> [图片] & 好"));
    EXPECT_EQ(Shown[1].Text, QString(80, u'长') + QStringLiteral("…"));
    EXPECT_EQ(Tray.Unread(), 2);
    EXPECT_EQ(Tray.ToolTip(), QStringLiteral("Talvero Quillon - 2 条未读消息"));

    Tray.MarkRead();
    EXPECT_EQ(Tray.Unread(), 0);
    EXPECT_EQ(Tray.ToolTip(), QStringLiteral("Talvero Quillon"));
}

} // namespace
