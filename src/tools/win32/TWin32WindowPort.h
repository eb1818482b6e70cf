#pragma once

#include "tools/IWindowPort.h"

// The desktop's windows through the Win32 window functions and messages the trading terminals
// answer to. Built for Windows only.
class TWin32WindowPort : public IWindowPort
{
public:
    std::vector<TWindowHandle> TopLevelWindows() override;
    std::u16string Title(TWindowHandle Window) override;
    TWindowHandle FirstChild(TWindowHandle Parent, const std::u16string& Class,
                             const std::u16string& Title = {}) override;
    TWindowHandle NextSibling(TWindowHandle Window) override;
    void SetText(TWindowHandle Window, const std::u16string& Text) override;
    void SelectItem(TWindowHandle Window, int Index) override;
};
