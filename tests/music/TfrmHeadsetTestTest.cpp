// The headset check without sound hardware: with no devices it says so at once; with a
// private PulseAudio null sink and null source it records, meters and plays
// back, and every step ends by itself.
#include "music/view/TfrmHeadsetTest.h"
#include "music/THeadsetCheck.h"

#include "support/NullAudioSink.h"

#include <QLabel>
#include <QMediaDevices>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

TEST(HeadsetTestWindowTest, WithoutDevicesItSaysSoAndOffersNothingToWaitFor)
{
    // Null devices at both ends stand for a machine with no microphone and no output, so both are
    // shown as not found and both buttons stay disabled.
    TfrmHeadsetTest Window(new THeadsetCheck(QAudioDevice(), QAudioDevice()));
    Window.show();
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("耳麦测试"));
    EXPECT_EQ(Window.LbInput->text(), QStringLiteral("麦克风：未找到"));
    EXPECT_EQ(Window.LbOutput->text(), QStringLiteral("耳机/扬声器：未找到"));
    EXPECT_TRUE(Window.LbState->text().startsWith(QStringLiteral("没有找到麦克风设备")));
    EXPECT_FALSE(Window.BtnRecord->isEnabled());
    EXPECT_FALSE(Window.BtnPlay->isEnabled());
    // Each refused start emits Failed once, so two refusals give a count of 2 while the state
    // stays Idle.
    QSignalSpy Failed(&Window.Check(), &THeadsetCheck::Failed);
    EXPECT_FALSE(Window.Check().StartRecording(100));
    EXPECT_FALSE(Window.Check().StartPlayback());
    EXPECT_EQ(Failed.count(), 2);
    EXPECT_EQ(Window.Check().State(), THeadsetCheck::TState::Idle);
    Window.grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/headset-test-none.png"));
}

class HeadsetNullSinkTest : public ::testing::Test
{
protected:
    // One NullAudioSink serves every test of the suite; it is created before the first and deleted
    // after the last, and the pointer is reset afterwards.
    static void SetUpTestSuite() { Sink = new NullAudioSink; }
    static void TearDownTestSuite()
    {
        delete Sink;
        Sink = nullptr;
    }
    // Matches by substring of the device id and returns a null device when nothing matches; inputs
    // and outputs are searched in separate lists, so "quillon_null" cannot pick up the source.
    static QAudioDevice Find(const QList<QAudioDevice>& Devices, const QByteArray& Id)
    {
        for (const QAudioDevice& Device : Devices)
            if (Device.id().contains(Id))
                return Device;
        return {};
    }
    static NullAudioSink* Sink;
};
NullAudioSink* HeadsetNullSinkTest::Sink = nullptr;

TEST_F(HeadsetNullSinkTest, RecordsMetersAndPlaysBack)
{
    // A sink that could not be started skips the test with its reason instead of failing it.
    if (!Sink->Started())
        GTEST_SKIP() << Sink->Reason().toStdString();
    // The sound system lists its devices once it has connected.
    QAudioDevice Input, Output;
    const bool Listed = QTest::qWaitFor(
        [&] {
            Input = Find(QMediaDevices::audioInputs(), "quillon_null_source");
            Output = Find(QMediaDevices::audioOutputs(), "quillon_null");
            return !Input.isNull() && !Output.isNull();
        },
        10000);
    // On a 10 s timeout the test is skipped, printing the ids that were listed so the mismatch can
    // be seen.
    if (!Listed) {
        QStringList Ids;
        for (const QAudioDevice& D : QMediaDevices::audioInputs() + QMediaDevices::audioOutputs())
            Ids << QString::fromUtf8(D.id());
        GTEST_SKIP() << "the null sink's devices are not listed: " << Ids.join(' ').toStdString();
    }
    TfrmHeadsetTest Window(new THeadsetCheck(Input, Output), 600);
    Window.show();
    THeadsetCheck& Check = Window.Check();
    QSignalSpy Levels(&Check, &THeadsetCheck::LevelChanged);
    QSignalSpy Recorded(&Check, &THeadsetCheck::RecordingFinished);
    QSignalSpy Played(&Check, &THeadsetCheck::PlaybackFinished);
    QSignalSpy Failed(&Check, &THeadsetCheck::Failed);
    EXPECT_FALSE(Window.BtnPlay->isEnabled());
    Window.BtnRecord->click();
    EXPECT_FALSE(Window.BtnRecord->isEnabled());
    // Waiting for either signal ends the wait as soon as the check fails instead of running out
    // the 15 s; the assertion then prints the first Failed argument.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Recorded.count() + Failed.count() > 0; }, 15000));
    ASSERT_EQ(Recorded.count(), 1)
        << (Failed.isEmpty() ? "" : Failed[0][0].toString().toStdString());
    EXPECT_GT(Check.Recorded().size(), 0);
    EXPECT_GT(Levels.count(), 1);
    // The meter ends at 0 because the source delivers silence, although LevelChanged fired more
    // than once.
    EXPECT_EQ(Window.PbLevel->value(), 0); // a null source is silence
    EXPECT_TRUE(Window.BtnPlay->isEnabled());

    Window.BtnPlay->click();
    EXPECT_EQ(Check.State(), THeadsetCheck::TState::Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Played.count() + Failed.count() > 0; }, 15000));
    EXPECT_EQ(Played.count(), 1);
    EXPECT_EQ(Check.State(), THeadsetCheck::TState::Idle);
    EXPECT_TRUE(Window.BtnRecord->isEnabled());
    Window.grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/headset-test.png"));
}

} // namespace
