/*
 * Checks the tray notifier, which counts unread talk and room messages, passes a balloon title and
 * text to the callback given to its constructor, and keeps its tooltip and menu in step with the
 * main widget. A talk message counts and shows a balloon only when it is neither history nor
 * already seen, and the balloon text is one plain line. Room messages only count, and only while
 * their room is not in front. MarkRead, RoomRead and the tray's show-window item each clear part
 * of the count, and the close and quit behaviour follow callbacks set after construction.
 */
#include "ui/main/TTrayNotifier.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One balloon as the notifier handed it to the callback, kept in call order.
struct TShown
{
    QString Title;
    QString Text;
};

TEST(TrayNotifierTest, BackgroundTalkIsCountedAndNotifiedAsOnePlainLine)
{
    QWidget Main;
    QList<TShown> Shown;
    TTrayNotifier Tray(Main, [&](const QString& Title, const QString& Text) { Shown.append({Title, Text}); });

    Tray.TalkMessage(QStringLiteral("王金山"), QStringLiteral("在吗 <b>&lt;急&gt;</b><img src=\"x.gif\">&amp; 好"),
                     false, false);
    // The third argument marks a replayed history message and the fourth one seen at once; neither
    // is shown nor counted, so only the first and last calls reach Shown.
    Tray.TalkMessage(QStringLiteral("王金山"), QStringLiteral("replayed"), true, false);
    Tray.TalkMessage(QStringLiteral("王金山"), QStringLiteral("seen at once"), false, true);
    Tray.TalkMessage(QStringLiteral("李德明"), QString(200, u'长') + QStringLiteral("<script>x</script"), false, false);
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_EQ(Shown[0].Title, QStringLiteral("王金山"));
    EXPECT_EQ(Shown[0].Text, QStringLiteral("在吗 <急> [图片] & 好"));
    // The 200-character text is cut to 80 characters plus an ellipsis, so the unclosed tag after
    // it never appears.
    EXPECT_EQ(Shown[1].Text, QString(80, u'长') + QStringLiteral("…"));
    EXPECT_EQ(Tray.Unread(), 2);
    EXPECT_EQ(Tray.ToolTip(), QStringLiteral("Talvero Quillon - 2 条未读消息"));

    Tray.MarkRead();
    EXPECT_EQ(Tray.Unread(), 0);
    EXPECT_EQ(Tray.ToolTip(), QStringLiteral("Talvero Quillon"));
}

// Finds a tray menu action by its visible text, or returns nullptr when no item has that text.
QAction* MenuItem(const TTrayNotifier& Tray, const QString& Text)
{
    for (QAction* Action : Tray.Menu()->actions())
        if (Action->text() == Text)
            return Action;
    return nullptr;
}

TEST(TrayNotifierTest, RoomMessagesCountWhileTheirRoomIsNotInFront)
{
    QWidget Main;
    int Notified = 0;
    TTrayNotifier Tray(Main, [&](const QString&, const QString&) { ++Notified; });
    const struct
    {
        int Room;
        bool IsHistory;
        bool RoomActive;
    } Events[] = {{1, false, false}, {1, false, false}, {1, true, false}, {2, false, false},
                  {2, true, false},  {3, false, true},  {3, true, true},  {2, false, false}};
    // Room 1 counts its two live messages and room 2 its two live ones around a history message.
    // Room 3 counts none because its page is active, so with the one talk message the total is 5.
    for (const auto& E : Events)
        Tray.RoomMessage(E.Room, E.IsHistory, E.RoomActive);
    Tray.TalkMessage(QStringLiteral("王金山"), QStringLiteral("在吗"), false, false);
    EXPECT_EQ(Tray.UnreadInRoom(1), 2);
    EXPECT_EQ(Tray.UnreadInRoom(2), 2);
    EXPECT_EQ(Tray.UnreadInRoom(3), 0);
    EXPECT_EQ(Tray.Unread(), 5);
    EXPECT_EQ(Notified, 1) << "rooms count without a notification each";
    EXPECT_EQ(Tray.ToolTip(), QStringLiteral("Talvero Quillon - 5 条未读消息"));

    // Another window in front reads the talk, not the rooms; a room's page in front reads it.
    Tray.MarkRead();
    EXPECT_EQ(Tray.Unread(), 4);
    Tray.RoomRead(1);
    EXPECT_EQ(Tray.Unread(), 2);
    EXPECT_EQ(Tray.UnreadInRoom(2), 2);

    // Back from the tray, everything that waited is in front again.
    Main.hide();
    // Triggering the show item both shows the hidden widget and clears every remaining count.
    MenuItem(Tray, QStringLiteral("显示主窗口"))->trigger();
    EXPECT_TRUE(Main.isVisible());
    EXPECT_EQ(Tray.Unread(), 0);
    EXPECT_EQ(Tray.ToolTip(), QStringLiteral("Talvero Quillon"));
}

TEST(TrayNotifierTest, ClosingHidesOnlyWhenAskedAndATrayIsThere)
{
    QWidget Main;
    TTrayNotifier Tray(Main);
    bool Available = false;
    Tray.SetTrayAvailable([&] { return Available; });
    const struct
    {
        bool Asked;
        bool Available;
        bool Hides;
    } Cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    // Only the case that is both asked and has a tray available hides; the streamed flags name a
    // failing case.
    for (const auto& C : Cases) {
        Available = C.Available;
        EXPECT_EQ(Tray.HidesOnClose(C.Asked), C.Hides) << C.Asked << C.Available;
    }

    int Quits = 0;
    QAction* Quit = MenuItem(Tray, QStringLiteral("退出"));
    ASSERT_NE(Quit, nullptr);
    Quit->trigger(); // nothing to call yet
    Tray.SetOnQuit([&] { ++Quits; });
    // The same action, fetched before SetOnQuit, now calls the new callback exactly once.
    Quit->trigger();
    EXPECT_EQ(Quits, 1);
}

} // namespace
