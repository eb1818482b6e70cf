#pragma once

#include "tools/IWindowPort.h"

#include <functional>
#include <string>

struct TOrder
{
    std::u16string Account;    // matched against terminal window titles; empty matches nothing
    std::u16string Instrument; // goods code followed by the contract
    std::u16string Entry;
    std::u16string Lots;
    bool Long = false;         // entry above stop
};

// Types an order into every trading terminal whose title names the account, through the
// terminal's order page ("委托F3" → "普通委托"). The user confirms in the terminal itself.
class TOrderPlacer
{
public:
    // Prompt runs once, after the first terminal is filled. Returns how many were filled; a
    // terminal whose window tree does not have the expected shape is skipped without a word.
    static int Place(IWindowPort& Port, const TOrder& Order,
                     const std::function<void()>& Prompt);

    static std::u16string PromptText(const std::u16string& Account);
};
