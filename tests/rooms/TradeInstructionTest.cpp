// The texts a formatted instruction is made of, the instruction and its notice, and who sees a
// box instruction's content.
#include "ui/rooms/logic/TradeInstruction.h"
#include "core/UserType.h"

#include <gtest/gtest.h>

namespace {

// Its first three fields feed the code, variety and unit keys of the hidden string; the exchange
// name appears in neither text.
const TGoodsRow Gold{QStringLiteral("au"), QStringLiteral("黄金"), QStringLiteral("1000"),
                     QStringLiteral("上海期货交易所")};

// ZhiLin is the expected display text and HeYue the expected hidden key=value string, both written
// as UTF-8.
struct TextCase
{
    const char* Name;
    TInstructionFields Fields;
    const char* ZhiLin;
    const char* HeYue;
};

// Fills contract 2406, position 30 and take-profit 1990, leaving entry and stop to the caller.
TInstructionFields Filled(QString Entry, QString Stop, bool Close = false)
{
    return {Gold,           QStringLiteral("2406"), QStringLiteral("30"), std::move(Entry),
            std::move(Stop), QStringLiteral("1990"), Close};
}

} // namespace

TEST(TradeInstructionTest, DisplayTextAndHiddenStringFollowTheFieldsInOrder)
{
    // Entry above stop reads as long; below or equal reads as short. With no stop there is no
    // direction. Blank or empty fields are left out, and values are trimmed. With no variety
    // chosen, the display text starts with an empty name and the hidden keys keep empty values.
    const TextCase cases[] = {
        {"long", Filled("3500", "3450"),
         "黄金,合约:2406,仓位:30%,进场点:3500,止损点:3450,止盈点:1990,多头,开仓",
         "交易品种代码=au,交易品种=黄金,交易单位=1000,合约=2406,仓位=30,进场点=3500,止损点=3450,"
         "止盈点=1990,开仓"},
        {"short", Filled("3450", "3500"),
         "黄金,合约:2406,仓位:30%,进场点:3450,止损点:3500,止盈点:1990,空头,开仓",
         "交易品种代码=au,交易品种=黄金,交易单位=1000,合约=2406,仓位=30,进场点=3450,止损点=3500,"
         "止盈点=1990,开仓"},
        {"equal prices read as short", Filled("3450", "3450"),
         "黄金,合约:2406,仓位:30%,进场点:3450,止损点:3450,止盈点:1990,空头,开仓",
         "交易品种代码=au,交易品种=黄金,交易单位=1000,合约=2406,仓位=30,进场点=3450,止损点=3450,"
         "止盈点=1990,开仓"},
        {"only the variety, closing", {Gold, {}, {}, {}, {}, {}, true}, "黄金,平仓",
         "交易品种代码=au,交易品种=黄金,交易单位=1000,平仓"},
        {"no direction without a stop", {Gold, {}, {}, QStringLiteral(" 3500 "), {}, {}, false},
         "黄金,进场点:3500,开仓", "交易品种代码=au,交易品种=黄金,交易单位=1000,进场点=3500,开仓"},
        {"blanks count as empty", {Gold, QStringLiteral("  "), QStringLiteral(" "), {}, {}, {}, false},
         "黄金,开仓", "交易品种代码=au,交易品种=黄金,交易单位=1000,开仓"},
        {"no variety chosen", {{}, QStringLiteral("2406"), {}, {}, {}, {}, false}, ",合约:2406,开仓",
         "交易品种代码=,交易品种=,交易单位=,合约=2406,开仓"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QString error;
        const std::optional<TInstructionText> texts = BuildInstructionText(c.Fields, &error);
        ASSERT_TRUE(texts) << error.toStdString();
        EXPECT_EQ(texts->ZhiLin, QString::fromUtf8(c.ZhiLin));
        EXPECT_EQ(texts->HeYue, QString::fromUtf8(c.HeYue));
    }
}

TEST(TradeInstructionTest, PricesThatAreNotNumbersFailWithTheReason)
{
    for (const auto& [entry, stop] : {std::pair{"35 00", "3450"}, std::pair{"3500", "34 50"}}) {
        QString error;
        EXPECT_FALSE(BuildInstructionText(Filled(entry, stop), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(QByteArray(entry) == "35 00" ? entry : stop)))
            << error.toStdString();
    }
    // A space inside a price that needs no comparison is kept as typed.
    QString error;
    // The take-profit is never compared, so its inner space passes unchanged.
    EXPECT_TRUE(BuildInstructionText({Gold, {}, {}, {}, {}, QStringLiteral("19 90"), false}, &error));
}

TEST(TradeInstructionTest, OrderCarriesTheEscapedTextAndBlankSendsNothing)
{
    // Content that is only spaces and a newline yields no order.
    EXPECT_FALSE(BuildRoomOrder(1, QStringLiteral("D01"), QStringLiteral("  \n "), {}, {}, {}));
    const std::optional<TOrderItem> order =
        BuildRoomOrder(3, QStringLiteral("D01"), QStringLiteral(" 黄金<多> "), QStringLiteral("{}"),
                       QStringLiteral("交易品种代码=au"), QStringLiteral("金属"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->RoomID, 3);
    EXPECT_EQ(order->Deptid, QStringLiteral("D01"));
    // The content is trimmed and then HTML-escaped, while the hidden string and goods type pass
    // through unchanged.
    EXPECT_EQ(order->Content, QStringLiteral("黄金&lt;多&gt;"));
    EXPECT_EQ(order->HideString, QStringLiteral("交易品种代码=au"));
    EXPECT_EQ(order->GoodsType, QStringLiteral("金属"));
}

TEST(TradeInstructionTest, NoticeMarksTheInstructionBetweenStars)
{
    // The room title heads a red bold block, the escaped instruction sits between stars, and a
    // fixed disclaimer line follows.
    const QString html = InstructionNoticeHtml(QStringLiteral("黄金课堂"), QStringLiteral("a<b"));
    EXPECT_EQ(html,
              QStringLiteral(
                  "<div style=\"line-height:20px;margin:5 3 0 5;font-size:13px;color:#ff0000;"
                  "font-weight:bold\">黄金课堂：<div style=\"margin-top:3px;color:#000000;"
                  "font-weight:normal;font-family:黑体;\">* a&lt;b *</div> <div style=\""
                  "margin-top:3px;color:#ff0000;font-weight:bold；font-size:11px\">"
                  "此观点为专家个人交易备忘录，仅供参考</div></div>"));
}

TEST(TradeInstructionTest, OnlyOutsidersGetTheTeaserAndOnlyForBoxInstructions)
{
    struct Case
    {
        bool InBox;
        bool Staff;
        int Type;
        int Flag;
        bool Teaser;
    };
    // Each row gives in-box, staff, user type and flag. The teaser shows only outside the box, for
    // non-staff, with a nonzero flag (1 or 2). Service and super-admin types never get it, while a
    // non-staff expert does.
    const Case cases[] = {
        {false, false, UT_Customer, 1, true}, {false, false, UT_Customer, 0, false},
        {true, false, UT_Customer, 1, false}, {false, true, UT_Expert, 1, false},
        {false, false, UT_Expert, 1, true},   {false, false, UT_Service, 1, false},
        {false, false, UT_SuperAdmin, 1, false}, {false, false, UT_Advisor, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowsBoxTeaser(c.InBox, c.Staff, c.Type, c.Flag), c.Teaser)
            << c.InBox << c.Staff << c.Type << c.Flag;
}
