/*
 * Checks the rules behind the music dialog: how a duration in milliseconds is written, which of
 * the loop, play, pause and stop buttons are enabled for a selection and player state, and the
 * texts of the name and state labels.
 */
#include "core/ChatEnums.h"
#include "music/MusicDialogRules.h"

#include <gtest/gtest.h>

namespace {

TEST(MusicDurationText, HoursOnlyWhenThereAreAnyEveryFieldTwoDigits)
{
    const struct
    {
        qint64 Ms;
        const char* Text;
    } cases[] = {
        {3725000, "01:02:05"}, {65000, "01:05"},      {0, "00:00"},
        {999, "00:00"},        {3599999, "59:59"},    {3600000, "01:00:00"},
        {-5, "00:00"},         {360000000, "100:00:00"},
    };
    // Seconds are truncated, so 999 ms shows 00:00, and 3725000 ms is 1 h 2 min 5 s. Negatives
    // show 00:00, and hours grow past two digits: 360000000 ms is 100 hours.
    for (const auto& c : cases)
        EXPECT_EQ(MusicDurationText(c.Ms), QString::fromUtf8(c.Text)) << c.Ms;
}

TEST(MusicButtons, FollowTheSelectionAndThePlayersState)
{
    struct Case
    {
        const char* Situation;
        TMusicSelection In;
        TMusicButtons Out; // loop, play, pause, stop
    };
    // The selection is given as three flags and the player state. When the selected piece is the
    // one loaded, paused offers play and stop, stopped offers loop and play, and playing or
    // resumed offers pause and stop. Any other piece offers loop and play whatever the player
    // does.
    const Case cases[] = {
        {"nothing selected, player idle", {false, false, false, PT_Play}, {false, false, false, false}},
        {"nothing selected, player has a piece", {false, false, true, PT_Pause}, {false, false, true, true}},
        {"own piece paused", {true, true, true, PT_Pause}, {false, true, false, true}},
        {"own piece stopped", {true, true, true, PT_Stop}, {true, true, false, false}},
        {"own piece playing", {true, true, true, PT_Play}, {false, false, true, true}},
        {"own piece resumed", {true, true, true, PT_Resume}, {false, false, true, true}},
        {"another piece while playing", {true, false, true, PT_Play}, {true, true, false, false}},
        {"another piece while paused", {true, false, true, PT_Pause}, {true, true, false, false}},
    };
    // Each button is compared on its own, so a failure names both the button and the situation.
    for (const Case& c : cases) {
        const TMusicButtons b = MusicButtonsFor(c.In);
        EXPECT_EQ(b.Loop, c.Out.Loop) << c.Situation;
        EXPECT_EQ(b.Play, c.Out.Play) << c.Situation;
        EXPECT_EQ(b.Pause, c.Out.Pause) << c.Situation;
        EXPECT_EQ(b.Stop, c.Out.Stop) << c.Situation;
    }
}

TEST(MusicLabels, NameAndStateTexts)
{
    // An empty name still yields the label prefix with a "none" text; PT_Resume reads the same as
    // PT_Play.
    EXPECT_EQ(MusicNameLabel({}), QStringLiteral("当前音乐：无"));
    EXPECT_EQ(MusicNameLabel(QStringLiteral("a.mp3")), QStringLiteral("当前音乐：a.mp3"));
    EXPECT_EQ(MusicStateLabel(PT_Pause), QStringLiteral("状态：暂停中"));
    EXPECT_EQ(MusicStateLabel(PT_Stop), QStringLiteral("状态：停止中"));
    EXPECT_EQ(MusicStateLabel(PT_Play), QStringLiteral("状态：播放中"));
    EXPECT_EQ(MusicStateLabel(PT_Resume), QStringLiteral("状态：播放中"));
}

} // namespace
