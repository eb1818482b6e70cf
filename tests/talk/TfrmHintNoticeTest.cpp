// Pop-up reminders with shortened timers: the slide, closing, the current-reminder reference,
// a burst merged into one window, and the focus left where it was.
#include "ui/talk/TfrmHintNotice.h"

#include "format/ChatHtml.h"
#include "platform/htmlview/RichHtmlView.h"
#include "ui/common/TTimerIntervals.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HintNoticeTest : public ::testing::Test
{
protected:
    // HintSlide of 1 makes each reminder finish its slide almost at once, so tests reach the
    // closing phase quickly. Tests that need a window to stay sliding raise it again.
    void SetUp() override { TimerIntervals().HintSlide = 1; }
    void TearDown() override
    {
        for (QWidget* W : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmHintNotice*>(W))
                W->close();
        // Closed reminders are only scheduled for deletion. Dispatching DeferredDelete here frees
        // them, so the next test does not count leftovers among the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Restores the copy taken when the fixture was built, so HintSlide changes made in SetUp
        // or in a test do not carry into later tests.
        TimerIntervals() = Saved;
    }

    // Counts top-level widgets that are reminders and visible. A hidden reminder, or any other
    // window, adds 0.
    static int OpenReminders()
    {
        int N = 0;
        for (QWidget* W : QApplication::topLevelWidgets())
            N += qobject_cast<TfrmHintNotice*>(W) && W->isVisible() ? 1 : 0;
        return N;
    }

    // Polls until the guarded pointer goes null, dispatching DeferredDelete on every round so a
    // window scheduled for deletion is actually freed while waiting. Returns false once TimeoutMs
    // passes with the window still alive.
    static bool Gone(const QPointer<TfrmHintNotice>& Hint, int TimeoutMs = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return Hint.isNull();
            },
            TimeoutMs);
    }

    // Member initializers run before SetUp, so this holds the intervals as they were before
    // HintSlide is shortened.
    TTimerIntervals Saved = TimerIntervals();
};

// A presence line with lifetime 100 and a notice with lifetime 60000 are shown together. The short
// one must still be there when the notice has slid in, then vanish, while the long one stays
// visible.
TEST_F(HintNoticeTest, PresenceReminderClosesSoonAfterSlidingInANoticeStaysLonger)
{
    QPointer<TfrmHintNotice> Presence = TfrmHintNotice::ShowHintNotice(
        QStringLiteral("上线提醒"), FormatAlertLine(QStringLiteral("上线了")), 100);
    ASSERT_TRUE(Presence);
    QPointer<TfrmHintNotice> Notice = TfrmHintNotice::ShowHintNotice(
        QStringLiteral("系统通知"), FormatAlertLine(QStringLiteral("通知")), 60000);
    // Different titles give different windows.
    ASSERT_NE(Notice.data(), Presence.data());
    EXPECT_TRUE(Presence->IsSliding());
    // Each starts just out of sight at the right of the work area, and rests on its edge.
    const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
    // The left edge is the work area's right edge minus the width 239 and a gap of 2. For example,
    // a work area at x 0 with width 1920 gives x 1679.
    EXPECT_EQ(Presence->x(), Work.x() + Work.width() - 239 - 2);
    EXPECT_EQ(Presence->size(), QSize(239, 166));
    // IsClosing is the phase after the slide. Waiting for it on the notice means the slide
    // positions have settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notice && Notice->IsClosing(); }, 10000));
    // The bottom edge lies within the work area and less than 5 pixels above its bottom.
    EXPECT_LE(Notice->y() + Notice->height(), Work.y() + Work.height());
    EXPECT_GT(Notice->y() + Notice->height(), Work.y() + Work.height() - 5);
    EXPECT_FALSE(Presence.isNull()) << "nothing closes before it has slid in";

    EXPECT_TRUE(Gone(Presence));
    EXPECT_FALSE(Notice.isNull());
    EXPECT_TRUE(Notice->isVisible());
}

TEST_F(HintNoticeTest, CloseButtonWhileSlidingClosesAtOnceAndClearsTheReference)
{
    // A one-second slide keeps the window sliding when the click lands.
    TimerIntervals().HintSlide = 1000;
    QPointer<TfrmHintNotice> Hint =
        TfrmHintNotice::ShowHintNotice(QStringLiteral("警告"), QStringLiteral("x"), 60000);
    ASSERT_TRUE(Hint->IsSliding());
    EXPECT_EQ(TfrmHintNotice::Current(), Hint.data());
    QTest::mouseClick(Hint->CloseButton(), Qt::LeftButton);
    // The reference is cleared by the click itself, before the window is deleted.
    EXPECT_EQ(TfrmHintNotice::Current(), nullptr);
    EXPECT_TRUE(Gone(Hint, 1000));
}

TEST_F(HintNoticeTest, AnOlderReminderClosingClearsTheReferenceWhileANewerOneStays)
{
    QPointer<TfrmHintNotice> Older =
        TfrmHintNotice::ShowHintNotice(QStringLiteral("系统公告"), QStringLiteral("a"), 60000);
    // The older reminder must have slid in before the newer one is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Older->IsClosing(); }, 10000));
    QPointer<TfrmHintNotice> Newer =
        TfrmHintNotice::ShowHintNotice(QStringLiteral("系统通知"), QStringLiteral("b"), 60000);
    EXPECT_EQ(TfrmHintNotice::Current(), Newer.data());
    Older->close();
    // As asserted, closing the older reminder leaves Current null even though Current pointed at
    // the newer one.
    EXPECT_EQ(TfrmHintNotice::Current(), nullptr);
    EXPECT_TRUE(Gone(Older));
    EXPECT_TRUE(Newer->isVisible());
}

TEST_F(HintNoticeTest, BurstWhileSlidingJoinsOneWindowUnderItsOwnTitleOnly)
{
    TimerIntervals().HintSlide = 1000; // stays sliding for the whole burst
    QPointer<TfrmHintNotice> First;
    for (int I = 0; I < 200; ++I) {
        TfrmHintNotice* Hint = TfrmHintNotice::ShowHintNotice(
            QStringLiteral("上线提醒"), FormatAlertLine(QStringLiteral("用户%1上线了！").arg(I)),
            3000);
        if (!First)
            First = Hint;
        ASSERT_EQ(Hint, First.data()) << I;
    }
    EXPECT_EQ(OpenReminders(), 1);
    // 199 lines joined the window after the one that opened it, out of 200 shown.
    EXPECT_EQ(First->JoinedCount(), 199);
    // Pending writes are flushed so toPlainText includes every appended line.
    First->Body()->FlushWrites();
    EXPECT_TRUE(First->Body()->toPlainText().contains(QStringLiteral("用户199")));
    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    First->grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/hint-notice-burst.png"));

    // A line of another title gets its own window, covering the burst, and is not added to it.
    for (const QString& Title : {QStringLiteral("下线提醒"), QStringLiteral("系统通知")}) {
        TfrmHintNotice* Other = TfrmHintNotice::ShowHintNotice(
            Title, FormatAlertLine(Title + QStringLiteral("行")), 3000);
        EXPECT_NE(Other, First.data()) << Title.toStdString();
        EXPECT_EQ(Other->Title(), Title);
    }
    // One burst window plus one window for each of the two other titles.
    EXPECT_EQ(OpenReminders(), 3);
    First->Body()->FlushWrites();
    // The character checked occurs only in the other titles' lines, so its absence shows neither
    // was appended to the burst.
    EXPECT_FALSE(First->Body()->toPlainText().contains(QStringLiteral("行")));
}

TEST_F(HintNoticeTest, ReminderNeverTakesTheFocus)
{
    QWidget Window;
    auto* Edit = new QLineEdit(&Window);
    Window.show();
    Window.activateWindow();
    Edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    // The edit must hold the focus before the reminder appears, or the later checks would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Edit; }, 5000));

    QPointer<TfrmHintNotice> Hint = TfrmHintNotice::ShowHintNotice(
        QStringLiteral("系统通知"), QStringLiteral("<b>通知</b>"), 60000, &Window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Hint->IsClosing(); }, 10000));
    // A short extra wait lets any late activation from the reminder arrive before the checks.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), &Window);
    EXPECT_EQ(QApplication::focusWidget(), Edit);
    EXPECT_TRUE(Hint->testAttribute(Qt::WA_ShowWithoutActivating));
    Hint->grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/hint-notice.png"));
}

} // namespace
