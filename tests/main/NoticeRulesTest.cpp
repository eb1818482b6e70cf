// Box-message masking, who gets which box pop-up, the timed tips' clock and the tips file.
#include "ui/main/logic/NoticeRules.h"
#include "core/UserType.h"
#include "support/TempDir.h"
#include "ui/main/logic/TTipsStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

// The text that takes the place of the hidden stretch, with a space on each side.
const QString Gift = QStringLiteral(" 来自百宝箱的一份礼物，欢迎订阅！ ");

TEST(NoticeRulesTest, BoxMessageHidesTheMarkedStretchFromThoseWhoHaveNotSubscribed)
{
    const struct
    {
        const char* Name;
        QString In;
        QString Out;
    } Cases[] = {
        {"marked stretch", QStringLiteral("A>*x*<B"), QStringLiteral("A>") + Gift + "<B"},
        {"real markup", QStringLiteral("<b>*买入 3600*</b>多单"),
         QStringLiteral("<b>") + Gift + QStringLiteral("</b>多单")},
        {"no markers", QStringLiteral("今晚直播"), Gift + QStringLiteral("今晚直播")},
        {"only the first stretch", QStringLiteral("a>*1*<b>*2*<c"),
         QStringLiteral("a>") + Gift + QStringLiteral("<b>*2*<c")},
        // Without its end the hidden part would otherwise be shown in full after the gift.
        {"opening marker only", QStringLiteral("A>*secret"), QStringLiteral("A>") + Gift},
        {"closing marker only", QStringLiteral("x*<B"), Gift + QStringLiteral("<B")},
        // A closing marker before the opening one closes nothing: the stretch after the
        // opening marker stays hidden instead of being shown again after the gift.
        {"closing marker first", QStringLiteral("a*<b>*secret"), QStringLiteral("a*<b>") + Gift},
        {"closing marker first, then a stretch", QStringLiteral("*<x>*secret*<y"),
         QStringLiteral("*<x>") + Gift + QStringLiteral("<y")},
        {"markers sharing the star", QStringLiteral("A>*<B"), QStringLiteral("A>") + Gift + "<B"},
        {"empty", QString(), Gift},
    };
    // In these cases, the text up to and including '>' before the first star is kept. The hidden
    // stretch runs from that star to the next '*<' after it, whose '<' is kept. With no opening
    // marker, the stretch starts at the beginning of the text. With no closing marker, it runs to
    // the end. With neither marker, Gift is put in front of the whole text. Example: "A>*x*<B"
    // keeps "A>", hides "*x*" and keeps "<B".
    for (const auto& C : Cases)
        EXPECT_EQ(MaskBoxMessage(C.In), C.Out) << C.Name;
}

TEST(NoticeRulesTest, BoxPopupAndMaskDependOnTheUserAndTheOpenRoom)
{
    const struct
    {
        const char* Name;
        int UserType;
        bool Open, InBox;
        bool Mask, Popup;
    } Cases[] = {
        {"customer, room open, not subscribed", UT_Customer, true, false, true, true},
        {"customer, room open, subscribed", UT_Customer, true, true, false, true},
        {"customer, room closed", UT_Customer, false, false, false, true},
        {"advisor, not subscribed", UT_Advisor, true, false, true, true},
        {"service reads everything", UT_Service, true, false, false, true},
        {"administrator reads everything", UT_SuperAdmin, true, false, false, true},
        {"expert: no pop-up", UT_Expert, true, false, true, false},
    };
    for (const auto& C : Cases) {
        // In this table Popup is false only for the expert. Mask is true only when the room is
        // open, the user is not subscribed, and the user is a customer, an advisor or an expert.
        const TBoxMessagePlan Plan = PlanBoxMessage(C.UserType, C.Open, C.InBox);
        EXPECT_EQ(Plan.Mask, C.Mask) << C.Name;
        EXPECT_EQ(Plan.Popup, C.Popup) << C.Name;
    }
}

TEST(NoticeRulesTest, EachTimedTipFiresOnceADayOnItsSecond)
{
    TTipSchedule Tips;
    const QDate Monday(2026, 3, 2);
    // A tick away from a scheduled second gives nothing, even one second early.
    EXPECT_FALSE(Tips.Tick(Monday, QTime(12, 0, 0)));
    EXPECT_FALSE(Tips.Tick(Monday, QTime(10, 19, 59)));
    const auto Tip = Tips.Tick(Monday, QTime(10, 20, 0));
    ASSERT_TRUE(Tip);
    EXPECT_EQ(Tip->Title, QStringLiteral("投资技巧"));
    EXPECT_EQ(Tip->Kind, 3);
    // A second tick within the same second (a timer running early) shows nothing more.
    EXPECT_FALSE(Tips.Tick(Monday, QTime(10, 20, 0, 600)));
    const struct
    {
        QTime Time;
        const char* Title;
        int Kind;
    } Others[] = {{QTime(11, 15, 0), "温馨提醒", 1},
                  {QTime(13, 15, 0), "投资技巧", 3},
                  {QTime(14, 45, 0), "温馨提醒", 2}};
    // The other three tips of the day, each at its own second with its own kind, fire on one
    // schedule that already fired once that day.
    for (const auto& O : Others) {
        const auto T = Tips.Tick(Monday, O.Time);
        ASSERT_TRUE(T) << O.Title;
        EXPECT_EQ(T->Title, QString::fromUtf8(O.Title));
        EXPECT_EQ(T->Kind, O.Kind);
    }
    // Once-a-day is kept per date, so the same second on the next day fires again.
    EXPECT_TRUE(Tips.Tick(Monday.addDays(1), QTime(10, 20, 0))) << "again the next day";
}

TEST(NoticeRulesTest, TipsComeFromTheirKindAndAMissingSourceGivesNothing)
{
    TempDir Dir;
    const QString File = Dir.file(QStringLiteral("Dict.mdb"));
    {
        QSqlDatabase Db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tips"));
        Db.setDatabaseName(File);
        ASSERT_TRUE(Db.open());
        QSqlQuery Q(Db);
        ASSERT_TRUE(Q.exec(QStringLiteral(
            "CREATE TABLE t_sysnotice (ID INTEGER PRIMARY KEY, ptype INTEGER, Content TEXT)")));
        ASSERT_TRUE(Q.exec(QStringLiteral(
            "INSERT INTO t_sysnotice (ptype, Content) VALUES (0, '早上好'), (0, '欢迎'), "
            "(3, '先设止损')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tips"));
    const TTipsStore Store(File);
    // The pick is random, so 20 draws only check that each result is one of the two kind-0 rows.
    for (int I = 0; I < 20; ++I)
        EXPECT_TRUE(QStringList({QStringLiteral("早上好"), QStringLiteral("欢迎")})
                        .contains(Store.RandomTip(0)));
    EXPECT_EQ(Store.RandomTip(3), QStringLiteral("先设止损"));
    // A kind with no rows and a file that does not exist both give an empty string, not an error.
    EXPECT_TRUE(Store.RandomTip(2).isEmpty());
    EXPECT_TRUE(TTipsStore(Dir.file(QStringLiteral("none.mdb"))).RandomTip(0).isEmpty());
    // With empty content, only the red styled div with nothing inside is left.
    EXPECT_EQ(RedNoticeBlock(QString()),
              QStringLiteral("<div style=\"line-height:20px;margin:10 5 0 10;font-size:13px;"
                             "color:#ff0000\"></div>"));
}

} // namespace
