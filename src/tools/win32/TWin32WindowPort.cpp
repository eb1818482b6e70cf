#include "tools/win32/TWin32WindowPort.h"

#include <windows.h>

namespace
{
HWND Hwnd(TWindowHandle Window) { return reinterpret_cast<HWND>(Window); }
TWindowHandle Handle(HWND Window) { return reinterpret_cast<TWindowHandle>(Window); }
const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

BOOL CALLBACK Collect(HWND Window, LPARAM Into)
{
    reinterpret_cast<std::vector<TWindowHandle>*>(Into)->push_back(Handle(Window));
    return TRUE;
}
} // namespace

std::vector<TWindowHandle> TWin32WindowPort::TopLevelWindows()
{
    std::vector<TWindowHandle> Windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&Windows));
    return Windows;
}

std::u16string TWin32WindowPort::Title(TWindowHandle Window)
{
    wchar_t Buffer[255] = {};
    const int Length = GetWindowTextW(Hwnd(Window), Buffer, 255);
    return std::u16string(reinterpret_cast<const char16_t*>(Buffer), Length > 0 ? Length : 0);
}

TWindowHandle TWin32WindowPort::FirstChild(TWindowHandle Parent, const std::u16string& Class,
                                           const std::u16string& Title)
{
    // A zero parent would search the top-level windows instead.
    if (!Parent)
        return 0;
    return Handle(FindWindowExW(Hwnd(Parent), nullptr, Wide(Class), Title.empty() ? nullptr : Wide(Title)));
}

TWindowHandle TWin32WindowPort::NextSibling(TWindowHandle Window)
{
    return Window ? Handle(GetWindow(Hwnd(Window), GW_HWNDNEXT)) : 0;
}

void TWin32WindowPort::SetText(TWindowHandle Window, const std::u16string& Text)
{
    SendMessageW(Hwnd(Window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(Text)));
}

void TWin32WindowPort::SelectItem(TWindowHandle Window, int Index)
{
    SendMessageW(Hwnd(Window), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
}
