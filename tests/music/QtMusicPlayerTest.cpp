/*
 * Exercises TMusicPlay with its Qt backend against a generated tone file. It covers playing,
 * pausing, resuming, starting at a set position and stopping, recovery after an undecodable file,
 * and reading several files' durations through TMusicDurationReader. The fixture skips every test
 * when the shared null sink did not start. It writes a fresh tone into a temporary folder and
 * collects every error the player reports, so assertions can print them.
 */
#include "core/ChatEnums.h"
#include "music/TMusicDurationReader.h"
#include "music/TMusicPlay.h"
#include "music/TQtMusicBackend.h"
#include "support/NullAudioSink.h"
#include "support/TempDir.h"
#include "support/TestWav.h"
#include "support/Wait.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// This is the length of the generated tone; the player's Length must come within 50 ms of it.
constexpr int PieceMs = 6000;
// Playback runs on the audio server's clock, which on a loaded machine starts late and
// advances in steps; positions are compared within this margin.
constexpr int ToleranceMs = 700;

// One sink for the whole program: the audio layer connects to its server once per process.
NullAudioSink& Sink()
{
    // A function-local static is built on first use and lives until the program ends, so every
    // test shares it.
    static NullAudioSink sink;
    return sink;
}

class QtMusicPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a running sink nothing could play, so the test is skipped instead of failed.
        if (!Sink().Started())
            GTEST_SKIP() << "no audio sink: " << Sink().Reason().toStdString();
        ASSERT_TRUE(WriteToneWav(Piece, PieceMs));
        auto backend = std::make_unique<TQtMusicBackend>();
        Player = std::make_unique<TMusicPlay>(std::move(backend));
        Player->SetOnError([this](const QString& Reason) { Errors.append(Reason); });
    }

    // Waits until the position passes Ms; false on time-out.
    bool ReachesPosition(int Ms)
    {
        return QTest::qWaitFor([&] { return Player->Position() >= Ms; }, WaitMs);
    }

    // Folder is declared before Piece because members are initialised in declaration order and
    // Piece's initialiser uses Folder.
    TempDir Folder;
    QString Piece = Folder.file(QStringLiteral("tone.wav"));
    std::unique_ptr<TMusicPlay> Player;
    QStringList Errors;
};

TEST_F(QtMusicPlayerTest, PlaysPausesResumesSeeksAndStops)
{
    Player->PlayMusic(Piece);
    ASSERT_EQ(Player->FileName(), Piece) << Errors.join(u'\n').toStdString();
    ASSERT_TRUE(ReachesPosition(300)) << Errors.join(u'\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Player->Length() > 0; }, WaitMs));
    EXPECT_NEAR(Player->Length(), PieceMs, 50);

    Player->PauseMusic();
    // The first wait lets the pause settle before the position is sampled; the position must then
    // stay within 100 ms for 600 ms.
    QTest::qWait(200);
    const int pausedAt = Player->Position();
    QTest::qWait(600);
    EXPECT_NEAR(Player->Position(), pausedAt, 100) << "the position moved while paused";
    EXPECT_EQ(Player->PlayType(), PT_Pause);

    Player->ResumeMusic();
    EXPECT_TRUE(ReachesPosition(pausedAt + 300));

    // A newcomer's start at a reported position.
    Player->SetPosition(4000);
    // After SetPosition, PlayMusic on the same file starts at 4000 rather than 0. The upper bound
    // allows the clock margin plus one second of waiting.
    Player->PlayMusic(Piece);
    EXPECT_TRUE(ReachesPosition(4000));
    EXPECT_LT(Player->Position(), 4000 + ToleranceMs + 1000);

    Player->StopMusic();
    EXPECT_EQ(Player->PlayType(), PT_Stop);
    QTest::qWait(300);
    // Stopping returns the position to near zero, within the clock margin.
    EXPECT_LE(Player->Position(), ToleranceMs) << "stopped playback still moves";
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(QtMusicPlayerTest, AnUndecodableFileIsReportedAndNothingBlocks)
{
    const QString junk = Folder.file(QStringLiteral("junk.mp3"));
    Folder.write(QStringLiteral("junk.mp3"), QByteArray(4096, 'x'));
    Player->PlayMusic(junk);
    // Only some error is required, not its wording.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Errors.isEmpty(); }, WaitMs));
    // The player is still usable afterwards.
    Player->PlayMusic(Piece);
    EXPECT_TRUE(ReachesPosition(200));
    Player->StopMusic();
}

TEST_F(QtMusicPlayerTest, DurationsAreReadOffTheCallingThread)
{
    ASSERT_TRUE(WriteToneWav(Folder.file(QStringLiteral("short.wav")), 1500));
    Folder.write(QStringLiteral("junk.ogg"), QByteArray(100, 'y'));
    TMusicDurationReader reader;
    QSignalSpy read(&reader, &TMusicDurationReader::DurationRead);
    QSignalSpy finished(&reader, &TMusicDurationReader::Finished);
    reader.Start({Piece, Folder.file(QStringLiteral("short.wav")),
                  Folder.file(QStringLiteral("junk.ogg")),
                  Folder.file(QStringLiteral("gone.wav"))});
    // Finished is awaited first; then the collected DurationRead arguments, the file path and the
    // milliseconds, are read.
    ASSERT_TRUE(finished.wait(WaitMs));
    QHash<QString, qint64> lengths;
    for (const QList<QVariant>& args : read)
        lengths.insert(args[0].toString(), args[1].toLongLong());
    EXPECT_NEAR(lengths.value(Piece), PieceMs, 50);
    EXPECT_NEAR(lengths.value(Folder.file(QStringLiteral("short.wav"))), 1500, 50);
    // The default of -1 tells a missing signal apart from one that reported 0, so the junk and
    // missing files must each be reported with length 0.
    EXPECT_EQ(lengths.value(Folder.file(QStringLiteral("junk.ogg")), -1), 0);
    EXPECT_EQ(lengths.value(Folder.file(QStringLiteral("gone.wav")), -1), 0);
}

} // namespace
