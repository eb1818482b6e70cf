/*
 * Checks TOrderPlacer against a fake window tree. It finds terminal windows whose title contains
 * the account, even as part of a longer number, and fills each order page's code, price and lots.
 * It selects kind and direction, prompts once and returns the number of terminals filled. Nothing
 * is written without an account, or when a terminal's tree lacks the expected panels, tab or
 * fields.
 */
#include "support/FakeWindowTree.h"
#include "tools/TOrderPlacer.h"

#include <gtest/gtest.h>

namespace
{
TOrder LongOrder()
{
    return TOrder{u"8001", u"RB2405", u"3500", u"5", true};
}

TEST(TOrderPlacerTest, FillsTheOrderPageOfEveryMatchingTerminalAndPromptsOnce)
{
    FakeWindowTree Desktop;
    // A window of another class whose title holds the account is not a terminal and gets nothing.
    Desktop.Add(0, u"Shell_TrayWnd", u"8001 is not a terminal but has the number");
    TWindowHandle Code1, Price1, Lots1, Kind1, Dir1, Code2, Price2;
    Desktop.AddTerminal(u"期货交易终端 - 8001", &Code1, &Price1, &Lots1, &Kind1, &Dir1);
    Desktop.AddTerminal(u"期货交易终端 - 9002");
    // The title holds 8001 inside 80012, so this terminal matches too. 9002 does not.
    Desktop.AddTerminal(u"[80012] second login", &Code2, &Price2);

    int Prompts = 0;
    EXPECT_EQ(TOrderPlacer::Place(Desktop, LongOrder(), [&] { ++Prompts; }), 2);
    EXPECT_EQ(Prompts, 1);
    EXPECT_EQ(Desktop.Window(Code1).Text, u"RB2405");
    EXPECT_EQ(Desktop.Window(Price1).Text, u"3500");
    EXPECT_EQ(Desktop.Window(Lots1).Text, u"5");
    EXPECT_EQ(Desktop.Window(Kind1).Selected, 0);
    EXPECT_EQ(Desktop.Window(Dir1).Selected, 0);
    EXPECT_EQ(Desktop.Window(Code2).Text, u"RB2405");
    EXPECT_EQ(Desktop.Window(Price2).Text, u"3500");
    // Two matched terminals with five fields each make ten writes.
    EXPECT_EQ(Desktop.WriteCount(), 10);
}

TEST(TOrderPlacerTest, AShortOrderSelectsTheSecondDirection)
{
    FakeWindowTree Desktop;
    TWindowHandle Kind, Dir;
    Desktop.AddTerminal(u"8001", nullptr, nullptr, nullptr, &Kind, &Dir);
    TOrder Order = LongOrder();
    Order.Long = false;
    // An empty prompt callback is accepted.
    EXPECT_EQ(TOrderPlacer::Place(Desktop, Order, {}), 1);
    EXPECT_EQ(Desktop.Window(Kind).Selected, 0);
    EXPECT_EQ(Desktop.Window(Dir).Selected, 1);
}

TEST(TOrderPlacerTest, NothingIsTypedWithoutAnAccountOrIntoAWindowOfAnotherShape)
{
    FakeWindowTree Desktop;
    Desktop.AddTerminal(u"terminal");
    int Prompts = 0;
    TOrder NoAccount = LongOrder();
    NoAccount.Account.clear();
    EXPECT_EQ(TOrderPlacer::Place(Desktop, NoAccount, [&] { ++Prompts; }), 0);

    // Broken trees: no order tab; an order page whose confirm button lacks the fields after it.
    FakeWindowTree Broken;
    const TWindowHandle A = Broken.Add(0, u"TfrmTerminal", u"8001 A");
    Broken.Add(A, u"TPanel");
    const TWindowHandle Body = Broken.Add(A, u"TPanel");
    const TWindowHandle Pages = Broken.Add(Body, u"TPageControl");
    Broken.Add(Pages, u"TTabSheet", u"行情F2");
    const TWindowHandle B = Broken.Add(0, u"TfrmTerminal", u"8001 B");
    Broken.Add(B, u"TPanel");
    const TWindowHandle BBody = Broken.Add(B, u"TPanel");
    const TWindowHandle Orders = Broken.Add(Broken.Add(BBody, u"TPageControl"), u"TTabSheet", u"委托F3");
    const TWindowHandle Page = Broken.Add(Broken.Add(Orders, u"TPageControl"), u"TTabSheet", u"普通委托");
    Broken.Add(Page, u"TComboBox");
    Broken.Add(Page, u"TBitBtn", u"确认");
    Broken.Add(Page, u"TEdit");
    Broken.Add(Page, u"TEdit");
    const TWindowHandle C = Broken.Add(0, u"TfrmTerminal", u"8001 C"); // only one panel
    Broken.Add(C, u"TPanel");
    EXPECT_EQ(TOrderPlacer::Place(Broken, LongOrder(), [&] { ++Prompts; }), 0);
    EXPECT_EQ(Prompts, 0);
    EXPECT_EQ(Broken.WriteCount(), 0);

    // The account is embedded in brackets at the start of the prompt.
    EXPECT_EQ(TOrderPlacer::PromptText(u"8001"), u"[8001]账号下单准备中，请激活该账号点击确认后正式下单！");
}
} // namespace
