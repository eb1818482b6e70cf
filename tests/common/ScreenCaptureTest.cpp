/*
 * Checks the screen capture path from grabbing to saving: how a dragged band maps to device
 * pixels, how the portal grabber cuts one desktop picture into shots for each screen and talks to
 * a fake service over a private session bus, and how TScreenCapture drives a TRegionPicker to a
 * saved JPEG or to no result. Each capture test builds a TScreenCapture from a grabber and a
 * function that names the save folder, starts it, acts on the first picker with synthetic mouse
 * and key events, and waits for the one callback that carries an image item or nothing. A window
 * passed with hiding asked for is expected to be minimised during the capture and restored to its
 * former state afterwards.
 */
#include "platform/screen/TDirectScreenGrabber.h"
#include "platform/screen/TPortalScreenGrabber.h"
#include "ui/common/ChatMemo.h"
#include "ui/common/RegionCrop.h"
#include "ui/common/TRegionPicker.h"
#include "ui/common/TScreenCapture.h"

#include "support/FakeScreenGrabber.h"
#include "support/FakeScreenshotPortal.h"
#include "support/PrivateSessionBus.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// One crop case: a band in logical screen coordinates, the screen's device pixel ratio, the size
// of its picture, and the device pixel rectangle expected from them.
struct TCropCase
{
    QRect Region;
    qreal Ratio;
    QSize Picture;
    QRect Pixels;
};

TEST(RegionCrop, MapsTheBandToTheScreensOwnPixels)
{
    // At ratio 2 the band (10,20) sized 30x40 doubles to (20,40) sized 60x80. At ratio 1.5 the
    // band (1,1,1,1) spans 1.5 to 3.0, so its left edge falls to pixel 1 and its width becomes 2.
    // A drag from (40,60) to (10,20) includes both corner points, hence 31x41. A band running past
    // a 100x100 picture is clipped to 10x10, and a band of zero width gives an empty rectangle.
    const QList<TCropCase> Cases = {
        {QRect(10, 20, 30, 40), 1.0, QSize(100, 100), QRect(10, 20, 30, 40)},
        {QRect(10, 20, 30, 40), 2.0, QSize(200, 200), QRect(20, 40, 60, 80)},
        // A partly covered pixel of a 1.5 screen is taken whole, on both edges.
        {QRect(1, 1, 1, 1), 1.5, QSize(150, 150), QRect(1, 1, 2, 2)},
        // A band dragged up and to the left is the same band.
        {BandBetween(QPoint(40, 60), QPoint(10, 20)), 1.0, QSize(100, 100), QRect(10, 20, 31, 41)},
        {QRect(90, 90, 50, 50), 1.0, QSize(100, 100), QRect(90, 90, 10, 10)},
        {QRect(10, 10, 0, 5), 1.0, QSize(100, 100), QRect()},
    };
    // The streamed origin and ratio name the failing case, which the rectangles alone would not.
    for (const TCropCase& Case : Cases)
        EXPECT_EQ(DevicePixelRect(Case.Region, Case.Ratio, Case.Picture), Case.Pixels)
            << Case.Region.x() << "," << Case.Region.y() << " ratio " << Case.Ratio;
}

TEST(PortalScreenGrabber, CutsTheDesktopPictureIntoItsScreens)
{
    // Two screens side by side, the right one lower; the service's picture is at twice the
    // desktop's size.
    const QRect Left(0, 0, 100, 80);
    const QRect Right(100, 20, 50, 60);
    // The two screens together cover 150x80 logical pixels and the picture is 300x160, so the
    // scale is 2. The right screen at (100,20) sized 50x60 therefore covers picture pixels
    // (200,40) sized 100x120, exactly the green fill.
    QImage Desktop(300, 160, QImage::Format_RGB32);
    Desktop.fill(Qt::black);
    QPainter(&Desktop).fillRect(QRect(200, 40, 100, 120), Qt::green);
    const TScreenShots Shots =
        TPortalScreenGrabber::SplitDesktop(Desktop, Left.united(Right), {Left, Right});
    ASSERT_EQ(Shots.size(), 2);
    EXPECT_EQ(Shots[0].Image.size(), QSize(200, 160));
    EXPECT_EQ(Shots[1].Image.size(), QSize(100, 120));
    EXPECT_EQ(Shots[1].PixelRatio(), 2.0);
    EXPECT_EQ(Shots[1].Image.pixelColor(0, 0), QColor(Qt::green));
    // The left shot is 200x160 and its last column, x 199, is black because the green starts at x
    // 200.
    EXPECT_EQ(Shots[0].Image.pixelColor(199, 100), QColor(Qt::black));
}

TEST(PortalScreenGrabber, AsksTheDesktopServiceAndReadsItsPicture)
{
    // The fake service and the grabber each get their own connection to the same private bus.
    PrivateSessionBus Bus;
    TempDir Dir;
    // The picture has the primary screen's size, so the shot expected first has pixel (5,5) inside
    // the fill.
    const QRect Desktop = QGuiApplication::primaryScreen()->geometry();
    QImage Picture(Desktop.size(), QImage::Format_RGB32);
    Picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(Picture.save(Dir.file(QStringLiteral("shot.png"))));
    FakeScreenshotPortal Portal(Bus.Connect(QStringLiteral("portal")),
                                Dir.file(QStringLiteral("shot.png")));
    ASSERT_TRUE(Portal.Registered());

    TPortalScreenGrabber Grabber(Bus.Connect(QStringLiteral("client")));
    std::optional<TScreenShots> Got;
    // Grab answers through the callback, so the result is polled for up to WaitMs instead of read
    // at once.
    Grabber.Grab([&](TScreenShots Shots) { Got = Shots; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Got.has_value(); }, WaitMs));
    ASSERT_EQ(Got->size(), QGuiApplication::screens().size());
    EXPECT_EQ(Got->first().Image.pixelColor(5, 5), QColor(10, 200, 30));
    ASSERT_EQ(Portal.Requests.size(), 1);
    // The request must not ask the service for an interactive dialog.
    EXPECT_FALSE(Portal.Requests.first().value(QStringLiteral("interactive")).toBool());
    EXPECT_FALSE(QFileInfo::exists(Dir.file(QStringLiteral("shot.png"))))
        << "the service's picture of the whole desktop is left behind";

    // With Refuse set the fake declines the next request; the callback must still arrive, with an
    // empty list.
    Portal.Refuse = true;
    Got.reset();
    Grabber.Grab([&](TScreenShots Shots) { Got = Shots; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Got.has_value(); }, WaitMs));
    EXPECT_TRUE(Got->isEmpty());
}

// A service that never answers (its confirmation lost behind the minimised window) must not
// keep the user's window off the screen.
TEST(PortalScreenGrabber, AServiceThatNeverAnswersGivesBackTheWindowWithoutAPicture)
{
    PrivateSessionBus Bus;
    TempDir Dir;
    FakeScreenshotPortal Portal(Bus.Connect(QStringLiteral("portal")), Dir.file("none.png"));
    ASSERT_TRUE(Portal.Registered());
    // Mute makes the fake never answer, so only the 300 ms answer timeout can end the grab, well
    // within WaitMs.
    Portal.Mute = true;
    auto Grabber = std::make_unique<TPortalScreenGrabber>(Bus.Connect(QStringLiteral("client")));
    Grabber->SetAnswerTimeout(300);
    TScreenCapture Capture(std::move(Grabber), [&] { return Dir.path(); });
    QMainWindow Window;
    Window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

    // The outer optional tells whether the callback ran, the inner one whether it carried an
    // image.
    std::optional<std::optional<TImageItem>> Result;
    ASSERT_TRUE(
        Capture.Start(&Window, true, [&](std::optional<TImageItem> Item, bool) { Result = Item; }));
    EXPECT_TRUE(Window.windowState() & Qt::WindowMinimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Result.has_value(); }, WaitMs));
    EXPECT_FALSE(Result->has_value());
    // After the timeout the window is maximised again, exactly one request went out, and the
    // capture is free to start anew.
    EXPECT_EQ(Window.windowState(), Qt::WindowMaximized);
    EXPECT_EQ(Portal.Requests.size(), 1);
    EXPECT_FALSE(Capture.Busy());
}

// A frameless window painted in four known blocks, 40 pixels each.
class Blocks : public QWidget
{
public:
    // Frameless and on top so no frame or other window hides the blocks; the fixed geometry puts
    // the first block's centre at desktop point (220,170).
    Blocks() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setGeometry(200, 150, 80, 80);
    }
    static QList<QColor> Colours()
    {
        return {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220),
                QColor(240, 220, 20)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        for (int I = 0; I < 4; ++I)
            Painter.fillRect((I % 2) * 40, (I / 2) * 40, 40, 40, Colours()[I]);
    }
};

// Each channel may differ by less than 30, which leaves room for JPEG loss.
bool Near(const QColor& A, const QColor& B)
{
    return qAbs(A.red() - B.red()) < 30 && qAbs(A.green() - B.green()) < 30 &&
           qAbs(A.blue() - B.blue()) < 30;
}

// The X server shows a window's pixels only once it has painted them, and a picker that just
// closed may still cover it for a moment.
bool WaitUntilOnScreen(const QWidget& Drawing)
{
    // Polls real grabs until the first screen shows the first block's colour at its centre, 20
    // pixels into the window, so the window must lie on that screen.
    return QTest::qWaitFor(
        [&] {
            const TScreenShots Shots = TDirectScreenGrabber::GrabNow();
            return !Shots.isEmpty() && Near(Shots.first().Image.pixelColor(
                                                Drawing.geometry().topLeft() + QPoint(20, 20)),
                                            Blocks::Colours()[0]);
        },
        WaitMs);
}

class ScreenCaptureTest : public ::testing::Test
{
protected:
    using TResult = std::optional<std::optional<TImageItem>>;

    // Starts a capture and waits until the frozen screens are up.
    TRegionPicker* Begin(TScreenCapture& Capture, QWidget* Window, bool Hide)
    {
        // Cleared first so a result left from an earlier round is not taken for this one.
        Result.reset();
        EXPECT_TRUE(Capture.Start(Window, Hide,
                                  [this](std::optional<TImageItem> Item, bool) { Result = Item; }));
        // A result with no picker means the capture ended at once, as when the grabber found no
        // screens; null is then returned.
        if (!QTest::qWaitFor([&] { return !Capture.Pickers().isEmpty() || Result; }, WaitMs))
            return nullptr;
        // value(0) yields null when the list is empty.
        return Capture.Pickers().value(0);
    }
    static void Drag(TRegionPicker* Picker, QPoint From, QPoint To)
    {
        QTest::mousePress(Picker, Qt::LeftButton, {}, From);
        QTest::mouseMove(Picker, To);
        QTest::mouseRelease(Picker, Qt::LeftButton, {}, To);
    }
    bool WaitResult()
    {
        return QTest::qWaitFor([&] { return Result.has_value(); }, WaitMs);
    }
    // Only regular files are listed, so saved captures in the temporary folder can be counted.
    QStringList SavedFiles() const { return QDir(Dir.path()).entryList(QDir::Files); }

    TempDir Dir;
    TResult Result;
};

TEST_F(ScreenCaptureTest, TakesTheDraggedRegionOfTheRealScreenAsAJpegNamedByAGuid)
{
    Blocks Drawing;
    Drawing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Drawing));
    // The direct grabber reads the real display, so this test needs a display whose pixels can be
    // read back.
    TScreenCapture Capture(std::make_unique<TDirectScreenGrabber>(), [&] { return Dir.path(); });

    QStringList Digests;
    for (int Round = 0; Round < 2; ++Round) {
        ASSERT_TRUE(WaitUntilOnScreen(Drawing)) << "the display cannot be read";
        TRegionPicker* Picker = Begin(Capture, nullptr, false);
        ASSERT_NE(Picker, nullptr);
        // The window's place inside the picker, since mouse events use the picker's own
        // coordinates.
        const QPoint Origin = Drawing.geometry().topLeft() - Picker->geometry().topLeft();
        // From the origin to origin plus (79,79) both corners are included, an 80x80 band matching
        // the window.
        Drag(Picker, Origin, Origin + QPoint(79, 79));
        if (Round == 0) {
            QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
            Picker->grab().save(
                QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/region-picker.png"));
        }
        QTest::keyClick(Picker, Qt::Key_Return);
        ASSERT_TRUE(WaitResult());
        ASSERT_TRUE(Result->has_value());
        const TImageItem Item = **Result;
        // The name is a GUID in braces, 36 lowercase hex digits or hyphens, followed by .jpg.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}\\.jpg$"))
                        .match(QFileInfo(Item.ImgFile).fileName())
                        .hasMatch())
            << Item.ImgFile.toStdString();
        // The item's digest must match the bytes actually written.
        EXPECT_EQ(Item.Md5, Md5OfFile(Item.ImgFile));
        EXPECT_EQ(
            QFile::permissions(Item.ImgFile) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0)
            << "a capture may show anything on the user's screen";
        const QImage Saved(Item.ImgFile, "JPG");
        ASSERT_EQ(Saved.size(), QSize(80, 80));
        // Samples each block's centre, 20 pixels into its 40x40 square.
        for (int I = 0; I < 4; ++I)
            EXPECT_TRUE(
                Near(Saved.pixelColor((I % 2) * 40 + 20, (I / 2) * 40 + 20), Blocks::Colours()[I]))
                << "block " << I;
        Digests.append(Item.Md5);
    }
    // The same region twice: two files, one digest, so the message carries one stored name.
    EXPECT_EQ(SavedFiles().size(), 2);
    EXPECT_EQ(Digests[0], Digests[1]);
    // No picker stays open after a finished capture.
    EXPECT_TRUE(Capture.Pickers().isEmpty());
}

TEST_F(ScreenCaptureTest, TakesTheRegionAtTheScaledScreensFullResolution)
{
    // A fake 400x300 screen at ratio 2, so its picture has twice as many pixels each way.
    TScreenCapture Capture(std::make_unique<FakeScreenGrabber>(
                               TScreenShots{TwoColourScreen(QRect(0, 0, 400, 300), 2)}),
                           [&] { return Dir.path(); });
    TRegionPicker* Picker = Begin(Capture, nullptr, false);
    ASSERT_NE(Picker, nullptr);
    // Across the middle of the screen, dragged up and to the left: half red, half blue.
    Drag(Picker, QPoint(249, 149), QPoint(150, 100));
    // A double click inside the band takes the band, not the whole screen.
    QTest::mouseDClick(Picker, Qt::LeftButton, {}, QPoint(200, 120));
    ASSERT_TRUE(WaitResult());
    ASSERT_TRUE(Result->has_value());
    const QImage Saved((*Result)->ImgFile, "JPG");
    // The band from (150,100) to (249,149) is 100x50 logical, which at ratio 2 is 200x100 pixels;
    // with the red and blue halves meeting at logical x 200, they meet at saved x 100.
    ASSERT_EQ(Saved.size(), QSize(200, 100));
    EXPECT_TRUE(Near(Saved.pixelColor(50, 50), Qt::red));
    EXPECT_TRUE(Near(Saved.pixelColor(150, 50), Qt::blue));
}

TEST_F(ScreenCaptureTest, NothingIsSavedWhenTheUserGivesUp)
{
    TScreenCapture Capture(
        std::make_unique<FakeScreenGrabber>(TScreenShots{TwoColourScreen(QRect(0, 0, 400, 300))}),
        [&] { return Dir.path(); });
    // Each way of giving up starts a fresh capture on the same TScreenCapture, so it must be
    // reusable after a cancel.
    for (const auto& GiveUp : std::vector<std::function<void(TRegionPicker*)>>{
             [](TRegionPicker* P) { QTest::keyClick(P, Qt::Key_Escape); },
             [](TRegionPicker* P) { QTest::mouseClick(P, Qt::RightButton, {}, QPoint(5, 5)); },
             // Enter with no band drawn waits; Esc then gives up.
             [](TRegionPicker* P) {
                 QTest::keyClick(P, Qt::Key_Return);
                 QTest::keyClick(P, Qt::Key_Escape);
             }}) {
        TRegionPicker* Picker = Begin(Capture, nullptr, false);
        ASSERT_NE(Picker, nullptr);
        GiveUp(Picker);
        ASSERT_TRUE(WaitResult());
        EXPECT_FALSE(Result->has_value());
    }
    // None of the three ways may leave a file behind.
    EXPECT_TRUE(SavedFiles().isEmpty());

    // With no screen shots there is nothing to pick: Begin returns null, yet the callback still
    // arrives, empty.
    TScreenCapture Blind(std::make_unique<FakeScreenGrabber>(TScreenShots{}),
                         [&] { return Dir.path(); });
    EXPECT_EQ(Begin(Blind, nullptr, false), nullptr);
    ASSERT_TRUE(WaitResult());
    EXPECT_FALSE(Result->has_value());
}

TEST_F(ScreenCaptureTest, AHiddenWindowLeavesTheScreenAndComesBackAsItWas)
{
    // The raw pointer is kept to read Grabs after ownership moves into Capture; it stays valid
    // while Capture lives.
    auto* Grabber = new FakeScreenGrabber(TScreenShots{TwoColourScreen(QRect(0, 0, 400, 300))});
    TScreenCapture Capture(std::unique_ptr<IScreenGrabber>(Grabber), [&] { return Dir.path(); });
    QMainWindow Window;
    Window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

    TRegionPicker* Picker = Begin(Capture, &Window, true);
    ASSERT_NE(Picker, nullptr);
    EXPECT_TRUE(Window.windowState() & Qt::WindowMinimized);
    // Only one capture at a time.
    EXPECT_FALSE(Capture.Start(&Window, true, [](std::optional<TImageItem>, bool) {}));
    Drag(Picker, QPoint(10, 10), QPoint(49, 49));
    // Key_Enter accepts the band just as Return does.
    QTest::keyClick(Picker, Qt::Key_Enter);
    ASSERT_TRUE(WaitResult());
    EXPECT_TRUE(Result->has_value());
    EXPECT_EQ(Window.windowState(), Qt::WindowMaximized);

    // A cancelled capture restores the window all the same; a normal window stays normal.
    Window.showNormal();
    Picker = Begin(Capture, &Window, true);
    ASSERT_NE(Picker, nullptr);
    QTest::keyClick(Picker, Qt::Key_Escape);
    ASSERT_TRUE(WaitResult());
    EXPECT_EQ(Window.windowState(), Qt::WindowNoState);
    // One grab for each capture that started; the refused Start grabbed nothing.
    EXPECT_EQ(Grabber->Grabs, 2);
}

} // namespace
