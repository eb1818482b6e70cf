#pragma once

#include "tools/IWindowPort.h"

#include <map>
#include <string>
#include <vector>

// An in-memory desktop for order placement: windows with a class, a title, children in
// sibling order, and what was typed or selected into them.
class FakeWindowTree : public IWindowPort
{
public:
    struct TWindow
    {
        std::u16string Class;
        std::u16string Title;
        TWindowHandle Parent = 0;
        std::vector<TWindowHandle> Children;
        std::u16string Text;
        int Selected = -1;
    };

    // Adds a window as the last child of Parent (0: a top-level window).
    TWindowHandle Add(TWindowHandle Parent, std::u16string Class, std::u16string Title = {});
    // A terminal whose order page has the shape the placer walks; its order-page controls are
    // returned through the out-parameters when given.
    TWindowHandle AddTerminal(const std::u16string& Title, TWindowHandle* Instrument = nullptr,
                              TWindowHandle* Price = nullptr, TWindowHandle* Lots = nullptr,
                              TWindowHandle* Kind = nullptr, TWindowHandle* Direction = nullptr);

    const TWindow& Window(TWindowHandle Handle) const { return FWindows.at(Handle); }
    // How many texts were set and items selected, on any window.
    int WriteCount() const { return FWriteCount; }

    std::vector<TWindowHandle> TopLevelWindows() override;
    std::u16string Title(TWindowHandle Window) override;
    TWindowHandle FirstChild(TWindowHandle Parent, const std::u16string& Class,
                             const std::u16string& Title = {}) override;
    TWindowHandle NextSibling(TWindowHandle Window) override;
    void SetText(TWindowHandle Window, const std::u16string& Text) override;
    void SelectItem(TWindowHandle Window, int Index) override;

private:
    std::map<TWindowHandle, TWindow> FWindows;
    std::vector<TWindowHandle> FTopLevel;
    int FWriteCount = 0;
    TWindowHandle FNext = 0x100;
};
