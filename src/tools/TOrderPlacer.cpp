#include "tools/TOrderPlacer.h"

namespace
{
// The order page: panel → its next sibling → page control → "委托F3" → page control → "普通委托".
TWindowHandle OrderPage(IWindowPort& Port, TWindowHandle Terminal)
{
    TWindowHandle W = Port.FirstChild(Terminal, u"TPanel");
    if (W)
        W = Port.NextSibling(W);
    if (W)
        W = Port.FirstChild(W, u"TPageControl");
    if (W)
        W = Port.FirstChild(W, u"TTabSheet", u"委托F3");
    if (W)
        W = Port.FirstChild(W, u"TPageControl");
    if (W)
        W = Port.FirstChild(W, u"TTabSheet", u"普通委托");
    return W;
}

bool Fill(IWindowPort& Port, TWindowHandle Page, const TOrder& Order)
{
    const TWindowHandle Instrument = Port.FirstChild(Page, u"TComboBox");
    TWindowHandle W = Port.FirstChild(Page, u"TBitBtn", u"确认");
    if (!Instrument || !W)
        return false;
    // From the confirm button: two steps to the price, then lots, then two selections.
    W = Port.NextSibling(W);
    TWindowHandle Price = W ? Port.NextSibling(W) : 0;
    TWindowHandle Lots = Price ? Port.NextSibling(Price) : 0;
    TWindowHandle Kind = Lots ? Port.NextSibling(Lots) : 0;
    TWindowHandle Direction = Kind ? Port.NextSibling(Kind) : 0;
    if (!Direction)
        return false;
    Port.SetText(Instrument, Order.Instrument);
    Port.SetText(Price, Order.Entry);
    Port.SetText(Lots, Order.Lots);
    Port.SelectItem(Kind, 0);
    Port.SelectItem(Direction, Order.Long ? 0 : 1);
    return true;
}
} // namespace

int TOrderPlacer::Place(IWindowPort& Port, const TOrder& Order, const std::function<void()>& Prompt)
{
    if (Order.Account.empty())
        return 0;
    int Filled = 0;
    for (TWindowHandle Terminal : Port.TopLevelWindows()) {
        if (Port.Title(Terminal).find(Order.Account) == std::u16string::npos)
            continue;
        const TWindowHandle Page = OrderPage(Port, Terminal);
        if (!Page || !Fill(Port, Page, Order))
            continue;
        if (Filled++ == 0 && Prompt)
            Prompt();
    }
    return Filled;
}

std::u16string TOrderPlacer::PromptText(const std::u16string& Account)
{
    return u"[" + Account + u"]账号下单准备中，请激活该账号点击确认后正式下单！";
}
