// Where a pop-up reminder goes and how it slides.
#include "ui/talk/logic/HintNoticeRules.h"

#include <gtest/gtest.h>

namespace {

TEST(HintNoticeRulesTest, OnlyReminderOfTheSameKindJoinsTheOneSlidingIn)
{
    const QString Online = QStringLiteral("上线提醒");
    const QString Offline = QStringLiteral("下线提醒");
    const QString Bulletin = QStringLiteral("系统公告");
    const struct
    {
        const char* Name;
        std::optional<QString> Sliding;
        QString New;
        THintPlacement Expected;
    } Cases[] = {
        {"nothing sliding", std::nullopt, Online, THintPlacement::NewWindow},
        {"same presence title", Online, Online, THintPlacement::JoinSliding},
        {"offline under an online title", Online, Offline, THintPlacement::NewWindow},
        {"online under an offline title", Offline, Online, THintPlacement::NewWindow},
        {"same notice title", Bulletin, Bulletin, THintPlacement::JoinSliding},
        {"notice over presence", Online, Bulletin, THintPlacement::NewWindow},
        {"presence over notice", Bulletin, Offline, THintPlacement::NewWindow},
        {"two different notices", Bulletin, QStringLiteral("系统通知"), THintPlacement::NewWindow},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(PlanHint(C.Sliding, C.New), C.Expected) << C.Name;
}

TEST(HintNoticeRulesTest, SlidesFromBelowTheWorkAreaOfItsOwnScreenUntilItRestsOnTheEdge)
{
    // A second screen to the right of a first one, with a panel on top.
    const QRect Work(1920, 30, 1600, 870);
    const QRect Start = HintStartGeometry(Work, 239, 166);
    EXPECT_EQ(Start.x(), 1920 + 1600 - 239 - 2);
    EXPECT_EQ(Start.y(), 900);
    int Top = Start.y();
    int Ticks = 0;
    while (const auto Next = NextHintTop(Top, Work, 166)) {
        ASSERT_LT(Ticks++, 1000);
        EXPECT_EQ(*Next, Top - 5);
        Top = *Next;
    }
    EXPECT_EQ(Top, 730); // whole steps: the last one may end a few pixels above the edge
    EXPECT_EQ(Ticks, 34);
    EXPECT_FALSE(NextHintTop(Top, Work, 166).has_value());
}

} // namespace
