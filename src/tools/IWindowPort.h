#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What order placement needs of the desktop's windows: the top-level windows, their titles,
// a child by class (and title), the next window in sibling order, and two ways of filling a
// control. Plain C++ so that the Windows adapter builds without Qt.
using TWindowHandle = std::uintptr_t;

class IWindowPort
{
public:
    virtual ~IWindowPort() = default;

    virtual std::vector<TWindowHandle> TopLevelWindows() = 0;
    // At most 254 characters, as the terminals' titles are read.
    virtual std::u16string Title(TWindowHandle Window) = 0;
    // The first direct child of the class, and of the title when one is given; 0 when none.
    virtual TWindowHandle FirstChild(TWindowHandle Parent, const std::u16string& Class,
                                     const std::u16string& Title = {}) = 0;
    // The next window in sibling order; 0 after the last.
    virtual TWindowHandle NextSibling(TWindowHandle Window) = 0;
    virtual void SetText(TWindowHandle Window, const std::u16string& Text) = 0;
    virtual void SelectItem(TWindowHandle Window, int Index) = 0;
};
