/*
 * Checks TTradeModel, which works on a state of text fields. Compute fills the distance, exit
 * target, lots, exit stop, instruction line and exit time step by step. A failing step stops later
 * ones and returns error text; success returns nullopt. Other calls fill box defaults, read an
 * instruction string, build an order and tell when the alarm is due.
 */
#include "tools/TTradeModel.h"

#include <gtest/gtest.h>

namespace {
// Capital 100000, stop scale 1, profit scale 2, period 40, unit 10, entry 3500 and stop 3480 at
// 09:30.
TTradeState Filled()
{
    TTradeState S;
    S.Capital = "100000";
    S.StopScale = "1";
    S.ProfitScale = "2";
    S.Period = "40";
    S.GoodsCode = "RB";
    S.GoodsName = QStringLiteral("螺纹钢");
    S.Contract = "2405";
    S.Unit = "10";
    S.Entry = "3500";
    S.Stop = "3480";
    S.EntryTime = "09:30";
    return S;
}

// Passed as the current time, which is only read when EntryTime is empty.
const QTime Noon(12, 0);

TEST(TTradeModelTest, ComputesThePlanForLongAndShortTrades)
{
    struct TCase
    {
        const char* Entry;
        const char* Stop;
        const char* ProfitScale;
        const char* Distance;
        const char* Target;
        const char* Lots;
    } Cases[] = {
        {"3500", "3480", "2", "20", "3540", "5"},    {"3480", "3500", "1.5", "20", "3450", "5"},
        {"3500", "3480", "1.26", "20", "3525", "5"}, // offset 25.2 truncated to 25
        {"3480", "3500", "1.26", "20", "3455", "5"}, {"3500.5", "3480", "1", "20.5", "3520.5", "4"},
    };
    for (const TCase& Case : Cases) {
        TTradeState S = Filled();
        S.Entry = Case.Entry;
        S.Stop = Case.Stop;
        S.ProfitScale = Case.ProfitScale;
        EXPECT_EQ(TTradeModel::Compute(S, Noon), std::nullopt) << Case.Entry;
        EXPECT_EQ(S.Distance, Case.Distance) << Case.Entry;
        EXPECT_EQ(S.ExitTarget, Case.Target) << Case.Entry;
        EXPECT_EQ(S.Lots, Case.Lots) << Case.Entry;
        EXPECT_EQ(S.ExitStop, Case.Stop);
    }
}

TEST(TTradeModelTest, WritesTheInstructionLineAndTheExitTime)
{
    TTradeState S = Filled();
    ASSERT_EQ(TTradeModel::Compute(S, Noon), std::nullopt);
    EXPECT_EQ(S.Instruction,
              QStringLiteral("螺纹钢，RB2405，进场点：3500，止损点：3480，开仓手数：5"));
    // 09:30 plus the 40-minute period is 10:10. From 23:50 it wraps past midnight to 00:30.
    EXPECT_EQ(S.ExitTime, "10:10");

    S.ProfitNote = QStringLiteral("止盈点：3560，");
    S.EntryTime = "23:50";
    ASSERT_EQ(TTradeModel::Compute(S, Noon), std::nullopt);
    EXPECT_EQ(S.ExitTime, "00:30");
    EXPECT_EQ(
        S.Instruction,
        QStringLiteral("螺纹钢，RB2405，进场点：3500，止损点：3480，止盈点：3560，开仓手数：5"));

    S.EntryTime.clear();
    // An empty entry time takes the current time cut to minutes: 08:05:59 becomes 08:05, and the
    // exit becomes 08:45.
    ASSERT_EQ(TTradeModel::Compute(S, QTime(8, 5, 59)), std::nullopt);
    EXPECT_EQ(S.EntryTime, "08:05");
    EXPECT_EQ(S.ExitTime, "08:45");
}

TEST(TTradeModelTest, AFailingStepStopsTheRestAndKeepsWhatWasComputedBefore)
{
    // Equal entry and stop: the target is left as it was, then the lots fail on the zero distance.
    TTradeState S = Filled();
    S.Stop = "3500";
    S.ExitTarget = "old";
    S.Lots = "7";
    ASSERT_TRUE(TTradeModel::Compute(S, Noon).has_value());
    EXPECT_EQ(S.ExitTarget, "old");
    EXPECT_EQ(S.Lots, "7");
    EXPECT_TRUE(S.ExitStop.isEmpty());
    EXPECT_TRUE(S.Instruction.isEmpty());

    // No unit: the target is computed, the lots step fails.
    S = Filled();
    S.Unit = "0";
    ASSERT_TRUE(TTradeModel::Compute(S, Noon).has_value());
    EXPECT_EQ(S.ExitTarget, "3540");
    EXPECT_TRUE(S.Lots.isEmpty());

    // Text that is not a number stops at the first step that reads it.
    S = Filled();
    S.Capital = "1..0";
    const auto Error = TTradeModel::Compute(S, Noon);
    ASSERT_TRUE(Error.has_value());
    // The error text quotes the offending input. The target was already computed because capital
    // is only read at the lots step.
    EXPECT_TRUE(Error->contains("1..0"));
    EXPECT_EQ(S.ExitTarget, "3540");
    EXPECT_TRUE(S.ExitTime.isEmpty());

    S = Filled();
    S.EntryTime = "25:99";
    // An impossible entry time fails after the exit stop is set and before the instruction is
    // written.
    ASSERT_TRUE(TTradeModel::Compute(S, Noon).has_value());
    EXPECT_EQ(S.ExitStop, "3480");
    EXPECT_TRUE(S.Instruction.isEmpty());

    // Nothing at all without both prices; lots kept when the capital is empty.
    S = Filled();
    S.Stop = " ";
    const TTradeState Before = S;
    EXPECT_EQ(TTradeModel::Compute(S, Noon), std::nullopt);
    EXPECT_EQ(S, Before);
    S = Filled();
    S.Capital.clear();
    S.Lots = "3";
    EXPECT_EQ(TTradeModel::Compute(S, Noon), std::nullopt);
    EXPECT_EQ(S.Lots, "3");
}

// Leaving an empty box fills its default. Scales above 100 are reset to 1 with an error, while
// exactly 100 is kept.
TEST(TTradeModelTest, LeavingASettingsBoxFillsDefaultsAndResetsCoefficientsAbove100)
{
    TTradeState S;
    EXPECT_EQ(TTradeModel::LeaveBox(S, TTradeModel::TBox::Capital), std::nullopt);
    EXPECT_EQ(TTradeModel::LeaveBox(S, TTradeModel::TBox::StopScale), std::nullopt);
    EXPECT_EQ(TTradeModel::LeaveBox(S, TTradeModel::TBox::ProfitScale), std::nullopt);
    EXPECT_EQ(TTradeModel::LeaveBox(S, TTradeModel::TBox::Period), std::nullopt);
    EXPECT_EQ(S.Capital, "100000");
    EXPECT_EQ(S.StopScale, "1");
    EXPECT_EQ(S.ProfitScale, "1");
    EXPECT_EQ(S.Period, "40");

    S.StopScale = "100";
    S.ProfitScale = "150";
    EXPECT_EQ(TTradeModel::LeaveBox(S, TTradeModel::TBox::StopScale), std::nullopt);
    EXPECT_EQ(TTradeModel::LeaveBox(S, TTradeModel::TBox::ProfitScale),
              QStringLiteral("止盈系数不能超过100%！"));
    EXPECT_EQ(S.ProfitScale, "1");
    EXPECT_EQ(S.StopScale, "100");
    S.StopScale = "100.5";
    EXPECT_EQ(TTradeModel::LeaveBox(S, TTradeModel::TBox::StopScale),
              QStringLiteral("止损系数不能超过100%！"));
    EXPECT_EQ(S.StopScale, "1");

    // Two points pass: such a text is reported when it is computed with.
    for (const char* Text : {"", "0123456789", "1..0", "."})
        EXPECT_TRUE(TTradeModel::NumberTextAccepted(QString::fromUtf8(Text))) << Text;
    for (const char* Text : {"-1", "+1", "1e3", "1 0", "1,0", "a", "０", "12\x7f", "1\b"})
        EXPECT_FALSE(TTradeModel::NumberTextAccepted(QString::fromUtf8(Text))) << Text;
}

TEST(TTradeModelTest, AnInstructionsHiddenStringFillsTheModelAndKeepsTheRest)
{
    TTradeState S = Filled();
    S.Account = "8001";
    // Comma-separated name=value pairs set the goods, unit, contract, entry, stop and profit note.
    // Account and capital are kept.
    TTradeModel::ApplyInstruction(
        S, QStringLiteral("交易品种代码=CU,交易品种=沪铜,交易单位=5,合约=2406,仓位=30,进场点=70000,"
                          "止损点=69800,止盈点=70600,开仓"));
    EXPECT_EQ(S.GoodsCode, "CU");
    EXPECT_EQ(S.GoodsName, QStringLiteral("沪铜"));
    EXPECT_EQ(S.Unit, "5");
    EXPECT_EQ(S.Contract, "2406");
    EXPECT_EQ(S.Entry, "70000");
    EXPECT_EQ(S.Stop, "69800");
    EXPECT_EQ(S.ProfitNote, QStringLiteral("止盈点：70600，"));
    EXPECT_EQ(S.Account, "8001");
    EXPECT_EQ(S.Capital, "100000");
    ASSERT_EQ(TTradeModel::Compute(S, Noon), std::nullopt);
    // 100000 / 100000 = 1 lot.
    EXPECT_EQ(S.Lots, "1"); // 100000 × 1 / (100 × 5 × 200)
    EXPECT_EQ(
        S.Instruction,
        QStringLiteral("沪铜，CU2406，进场点：70000，止损点：69800，止盈点：70600，开仓手数：1"));
    EXPECT_TRUE(TTradeModel::IsLong(S));
    const TOrder Order = TTradeModel::Order(S);
    EXPECT_EQ(Order.Account, u"8001");
    EXPECT_EQ(Order.Instrument, u"CU2406");
    EXPECT_EQ(Order.Entry, u"70000");
    EXPECT_EQ(Order.Lots, u"1");
    EXPECT_TRUE(Order.Long);
}

TEST(TTradeModelTest, TheTakeProfitAlarmIsDueOnceAtTheExitTime)
{
    TTradeState S = Filled();
    ASSERT_EQ(TTradeModel::Compute(S, Noon), std::nullopt);
    // The alarm is due only during the exit minute, 10:10:00 to 10:10:59, and only while the last
    // argument is 0.
    EXPECT_FALSE(TTradeModel::AlarmDue(S, QTime(10, 9, 59), 0));
    EXPECT_TRUE(TTradeModel::AlarmDue(S, QTime(10, 10, 0), 0));
    EXPECT_TRUE(TTradeModel::AlarmDue(S, QTime(10, 10, 59), 0));
    EXPECT_FALSE(TTradeModel::AlarmDue(S, QTime(10, 10, 0), 1));

    S.Period = "0";
    ASSERT_EQ(TTradeModel::Compute(S, Noon), std::nullopt);
    // With a zero period the exit time equals the entry time, and no alarm is due.
    EXPECT_EQ(S.ExitTime, S.EntryTime);
    EXPECT_FALSE(TTradeModel::AlarmDue(S, QTime(9, 30), 0));

    // Clear empties the plan fields but keeps the capital, so no alarm is due afterwards.
    TTradeModel::Clear(S);
    EXPECT_FALSE(TTradeModel::AlarmDue(S, QTime(0, 0), 0));
    EXPECT_TRUE(S.Entry.isEmpty() && S.Instruction.isEmpty() && S.EntryTime.isEmpty());
    EXPECT_EQ(S.Capital, "100000");
}
} // namespace
