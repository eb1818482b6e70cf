/*
 * Tests the background music dialog against a real TMusicPlay around a FakeMusicBackend, over a
 * folder holding two tone files, one in a subfolder, and a text file. The dialog lists every file
 * with a length read in the background and mirrors the player's piece and state. Its buttons hand
 * a TMusicItem to the callback given to it, collected in Sent, and update the player's state
 * without calling the backend.
 */
#include "core/ChatEnums.h"
#include "music/TMusicPlay.h"
#include "music/view/TfrmMusic.h"
#include "support/FakeMusicBackend.h"
#include "support/NullAudioSink.h"
#include "support/TempDir.h"
#include "support/TestWav.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// Lengths are read by a real, silent player, which needs an audio server to open a file.
NullAudioSink& Sink()
{
    // Built on first call and kept for the whole run; the fixture calls it first so the audio
    // server is up before any dialog reads a length.
    static NullAudioSink sink;
    return sink;
}

class TfrmMusicTest : public ::testing::Test
{
protected:
    TfrmMusicTest()
    {
        Sink();
        auto backend = std::make_unique<FakeMusicBackend>();
        Backend = backend.get();
        // The player's own piece shows this length: 3725000 ms is 3725 s, or 1 h 2 min 5 s, shown
        // as "01:02:05".
        Backend->Length = 3725000;
        Player = std::make_unique<TMusicPlay>(std::move(backend));
        QDir(Folder.path()).mkpath(QStringLiteral("sub"));
        WriteToneWav(Folder.file(QStringLiteral("Alpha.wav")), 65000 / 50); // 1.3 s
        // 2000 ms of tone is shown as "00:02", and the subfolder file is listed by its bare name.
        WriteToneWav(Folder.file(QStringLiteral("sub/beta.wav")), 2000);
        // A file that is not audio is still listed, with length "00:00".
        Folder.write(QStringLiteral("notes.txt"), "not music");
    }

    std::unique_ptr<TfrmMusic> Open()
    {
        auto form = std::make_unique<TfrmMusic>(
            *Player, Folder.path(), [this](const TMusicItem& Item) { Sent.push_back(Item); });
        form->SetRoomID(12);
        return form;
    }

    QTreeWidgetItem* Row(TfrmMusic& Form, const QString& Caption)
    {
        // findItems matches column 0 exactly; a missing caption gives nullptr.
        const auto found = Form.LvMusic()->findItems(Caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    TempDir Folder;
    FakeMusicBackend* Backend = nullptr;
    std::unique_ptr<TMusicPlay> Player;
    std::vector<TMusicItem> Sent;
};

TEST_F(TfrmMusicTest, ListsEveryFileWithItsLengthReadInTheBackground)
{
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("背景音乐设置"));
    ASSERT_EQ(form->LvMusic()->topLevelItemCount(), 3);
    EXPECT_EQ(form->LbNowMusic()->text(), QStringLiteral("当前音乐：无"));
    EXPECT_EQ(form->LbState()->text(), QStringLiteral("状态：停止中"));
    // Nothing selected and nothing ever played: only the loop box is left, disabled too.
    EXPECT_FALSE(form->BtnPlay()->isEnabled());
    EXPECT_FALSE(form->BtnPause()->isEnabled());
    EXPECT_FALSE(form->BtnStop()->isEnabled());

    // Lengths arrive asynchronously, so the test waits for DurationsDone; beta.wav's length is
    // checked only when the null sink started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->DurationsDone(); }, WaitMs));
    if (Sink().Started()) {
        EXPECT_EQ(Row(*form, QStringLiteral("beta.wav"))->text(1), QStringLiteral("00:02"));
    }
    EXPECT_EQ(Row(*form, QStringLiteral("notes.txt"))->text(1), QStringLiteral("00:00"));
}

TEST_F(TfrmMusicTest, PlaySendsTheSelectedPieceAndPlaysNothingItself)
{
    auto form = Open();
    form->LvMusic()->setCurrentItem(Row(*form, QStringLiteral("beta.wav")));
    EXPECT_TRUE(form->BtnPlay()->isEnabled());
    EXPECT_TRUE(form->CbLoop()->isEnabled());
    form->CbLoop()->setChecked(true);
    form->BtnPlay()->click();

    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].RoomID, 12);
    EXPECT_EQ(Sent[0].PlayType, PT_Play);
    EXPECT_EQ(Sent[0].FileName, QStringLiteral("beta.wav"));
    EXPECT_TRUE(Sent[0].IsLoop);
    // Play only sends: the backend log stays empty and the dialog closes with Accepted.
    EXPECT_TRUE(Backend->Calls.isEmpty());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->LbNowMusic()->text(), QStringLiteral("当前音乐：beta.wav"));
}

TEST_F(TfrmMusicTest, OpensOnThePlayersPieceAndSendsResumeWhenPaused)
{
    Player->SetIsLoop(true);
    Player->PlayMusic(Folder.file(QStringLiteral("Alpha.wav")));
    Player->PauseMusic();
    auto form = Open();
    // On opening, the dialog selects the row of the player's current piece.
    QTreeWidgetItem* current = form->LvMusic()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("Alpha.wav"));
    // The player's own piece takes its length from the player, not from the file.
    EXPECT_EQ(current->text(1), QStringLiteral("01:02:05"));
    EXPECT_EQ(form->LbState()->text(), QStringLiteral("状态：暂停中"));
    EXPECT_TRUE(form->CbLoop()->isChecked());
    // While a piece is loaded the loop box shows the player's setting but cannot be changed.
    EXPECT_FALSE(form->CbLoop()->isEnabled());
    EXPECT_TRUE(form->BtnPlay()->isEnabled());
    EXPECT_FALSE(form->BtnPause()->isEnabled());
    EXPECT_TRUE(form->BtnStop()->isEnabled());

    form->BtnPlay()->click();
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].PlayType, PT_Resume);
    EXPECT_EQ(Player->PlayType(), PT_Resume);
}

TEST_F(TfrmMusicTest, PauseAndStopSendTheCurrentPiece)
{
    Player->PlayMusic(Folder.file(QStringLiteral("Alpha.wav")));
    {
        auto form = Open();
        EXPECT_TRUE(form->BtnPause()->isEnabled());
        form->BtnPause()->click();
        EXPECT_EQ(form->LbState()->text(), QStringLiteral("状态：暂停中"));
    }
    {
        auto form = Open();
        form->BtnStop()->click();
        EXPECT_EQ(form->LbNowMusic()->text(), QStringLiteral("当前音乐：无"));
        EXPECT_EQ(form->LbState()->text(), QStringLiteral("状态：停止中"));
    }
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[0].PlayType, PT_Pause);
    EXPECT_EQ(Sent[0].FileName, QStringLiteral("Alpha.wav"));
    EXPECT_EQ(Sent[1].PlayType, PT_Stop);
    EXPECT_EQ(Sent[1].FileName, QStringLiteral("Alpha.wav"));
    EXPECT_EQ(Player->PlayType(), PT_Stop);
    EXPECT_EQ(Backend->Calls.size(), 1) << "only the test's own start reached the backend";
}

TEST_F(TfrmMusicTest, Screenshot)
{
    Player->PlayMusic(Folder.file(QStringLiteral("Alpha.wav")));
    auto form = Open();
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->DurationsDone(); }, WaitMs));
    // A short extra wait lets the shown dialog process pending events before the grab.
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
    EXPECT_TRUE(form->grab().save(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/TfrmMusic.png")));
}

} // namespace
