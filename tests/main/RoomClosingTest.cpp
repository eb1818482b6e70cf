#include "MainWindowFixture.h"

#include "ui/common/TWidgetMessageBoxService.h"
#include "ui/rooms/TfrmChatMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace quillon::test;

namespace {

QToolButton* ToolButton(QWidget& Window, const QString& Text)
{
    for (QToolButton* Button : Window.findChildren<QToolButton*>())
        if (Button->text() == Text || Button->toolTip() == Text)
            return Button;
    return nullptr;
}

// Ways a room window runs a modal loop of its own, with its code below the loop on the stack.
struct DialogCase
{
    const char* Name;
    std::function<void(TfrmChat&)> Open;
};

class RoomClosingTest : public MainWindowFixture, public ::testing::WithParamInterface<DialogCase>
{
};

} // namespace

// The link drops while the dialog is up. The hall closes the room window as it must and ends its
// dialog, but the window is only destroyed once the dialog's loop has handed control back, so
// nothing returns into a freed window.
TEST_P(RoomClosingTest, LostLinkWhileTheRoomWindowShowsADialogClosesItSafely)
{
    TWidgetMessageBoxService RealBoxes;
    TScopedMessageBoxService ScopedRealBoxes{RealBoxes};
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(LoginAs(QStringLiteral("kefu01")));
    Main->show();
    TfrmChat* Room = EnterRoom(2);
    ASSERT_NE(Room, nullptr);
    TfrmChatMain* Hall = Main->RoomHall();
    const QPointer<TfrmChat> Guard(Room);

    // Polled from the dialog's own loop, without nesting another one: the link's loss must be
    // handled by that loop as it would be in the program.
    bool DialogShown = false;
    bool Dropped = false;
    bool ClosedByTheTest = false;
    QTimer Poll;
    QDeadlineTimer GiveUp(WaitMs);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        QWidget* Dialog = QApplication::activeModalWidget();
        DialogShown = DialogShown || Dialog;
        if (Dialog && !Dropped) {
            Dropped = Server->Command(QStringLiteral("drop kefu01")).startsWith("ok");
            return;
        }
        // The hall ends the dialogs of the windows it closes; close one that stayed, so a
        // failing case does not hang.
        if (Dialog && GiveUp.hasExpired()) {
            ClosedByTheTest = true;
            Dialog->close();
        }
    });
    Poll.start(20);
    GetParam().Open(*Room);

    Poll.stop();
    EXPECT_TRUE(DialogShown);
    EXPECT_TRUE(Dropped);
    EXPECT_FALSE(ClosedByTheTest);
    EXPECT_EQ(Hall->FindRoomForm(2), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Guard.isNull(); }, WaitMs));
    // The client logs back in and the room can be entered again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Main->PlTryConnectWait()->isVisible(); }, WaitMs));
    EXPECT_NE(EnterRoom(2), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, RoomClosingTest,
    ::testing::Values(DialogCase{"FontDialog",
                                 [](TfrmChat& Room) {
                                     QToolButton* Font =
                                         ToolButton(Room, QStringLiteral("字体设置"));
                                     ASSERT_NE(Font, nullptr);
                                     Font->click();
                                 }},
                      DialogCase{"FileDialog", [](TfrmChat& Room) { Room.ChoosePicture(); }},
                      DialogCase{"MessageBox",
                                 [](TfrmChat& Room) {
                                     Room.MmRoomNotice()->clear();
                                     Room.SendRoomNotice(); // an empty notice is refused with a box
                                 }}),
    [](const ::testing::TestParamInfo<DialogCase>& Info) { return Info.param.Name; });
