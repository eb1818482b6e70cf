/*
 * Checks that TDecimal4 reads the text typed into boxes as a value with four decimals and shows it
 * without trailing zeros. It also checks that products and ratios truncate toward zero. Unreadable
 * text, a zero divisor and results out of range give no value instead of a number.
 */
#include "tools/TDecimal4.h"

#include <gtest/gtest.h>

namespace
{
struct TParseCase
{
    const char* Text;
    const char* Shown; // nullptr: not a number
};

TEST(TDecimal4Test, ParsesWhatTheBoxesHoldAndShowsItWithoutTrailingZeros)
{
    // A fifth decimal rounds half up: 1.23456 becomes 1.2346 and 1.23454 becomes 1.2345. Eleven
    // integer digits are accepted and twelve are not. Exponents, inner spaces and full-width
    // digits are refused.
    const TParseCase Cases[] = {
        {"3500", "3500"},       {"25.2", "25.2"},          {"25.20", "25.2"},
        {" 0.5 ", "0.5"},       {"-12.75", "-12.75"},      {"12.", "12"},
        {".5", "0.5"},          {"1.23456", "1.2346"},     {"1.23454", "1.2345"},
        {"0.00001", "0"},       {"99999999999", "99999999999"},
        {"", nullptr},          {" ", nullptr},            {".", nullptr},
        {"-", nullptr},         {"35..1", nullptr},        {"3 500", nullptr},
        {"1e3", nullptr},       {"３５", nullptr},         {"999999999999", nullptr},
    };
    for (const TParseCase& Case : Cases) {
        const auto Value = TDecimal4::Parse(QString::fromUtf8(Case.Text));
        if (!Case.Shown) {
            EXPECT_FALSE(Value.has_value()) << Case.Text;
            continue;
        }
        ASSERT_TRUE(Value.has_value()) << Case.Text;
        EXPECT_EQ(Value->ToString(), QString::fromUtf8(Case.Shown)) << Case.Text;
    }
}

TEST(TDecimal4Test, ProductsAndRatiosTruncateTowardZeroWithoutBinaryRounding)
{
    auto D = [](const char* Text) { return *TDecimal4::Parse(QString::fromUtf8(Text)); };
    EXPECT_EQ(TDecimal4::TruncatedProduct(D("20"), D("1.26"))->ToString(), "25");
    EXPECT_EQ(TDecimal4::TruncatedProduct(D("20"), D("1.5"))->ToString(), "30");
    // 0.1 × 30 is exactly 3 here; in binary floating point it is 3.0000000000000004 or less.
    EXPECT_EQ(TDecimal4::TruncatedProduct(D("0.1"), D("30"))->ToString(), "3");
    EXPECT_EQ(TDecimal4::TruncatedProduct(D("-20"), D("1.26"))->ToString(), "-25");
    // 100000 × 1 / (100 × 10 × 20) = 100000 / 20000 = 5. The next line gives 30000 / 3000 = 10.
    EXPECT_EQ(TDecimal4::TruncatedRatio(D("100000"), D("1"), D("100"), D("10"), D("20")), 5);
    EXPECT_EQ(TDecimal4::TruncatedRatio(D("100000"), D("0.3"), D("100"), D("10"), D("3")), 10);
    // A zero among the divisor factors yields no value.
    EXPECT_FALSE(TDecimal4::TruncatedRatio(D("1"), D("1"), D("100"), D("0"), D("20")).has_value());
    EXPECT_FALSE(TDecimal4::TruncatedRatio(D("99999999999"), D("99999999999"), D("100"), D("0.0001"),
                                           D("0.0001"))
                     .has_value());
    EXPECT_FALSE(TDecimal4::TruncatedProduct(D("99999999999"), D("99999999999")).has_value());
}
} // namespace
