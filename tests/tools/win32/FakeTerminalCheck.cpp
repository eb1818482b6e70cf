// Builds two trading-terminal window trees of the shape the order placer walks (and one for
// another account), places an order through the Win32 port and reads the controls back.
// Exit code 0 when every control holds what it should.
#include "tools/TOrderPlacer.h"
#include "tools/win32/TWin32WindowPort.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
// The module handle is set at the start of main, and every class registration and window creation
// uses it, so it must be set first.
HINSTANCE Instance;

void RegisterPlain(const wchar_t* Name)
{
    WNDCLASSW Class = {};
    // Plain container classes need only the default window procedure, and they are told apart by
    // class name and title.
    Class.lpfnWndProc = DefWindowProcW;
    Class.hInstance = Instance;
    Class.lpszClassName = Name;
    RegisterClassW(&Class);
}

// Terminals' controls are Windows controls under their own class names.
void RegisterLike(const wchar_t* Name, const wchar_t* Base)
{
    WNDCLASSW Class = {};
    // Copies the system class, including its window procedure, so the renamed control still
    // behaves as an edit, combo box or button and answers text and selection messages.
    GetClassInfoW(nullptr, Base, &Class);
    Class.hInstance = Instance;
    Class.lpszClassName = Name;
    RegisterClassW(&Class);
}

HWND Add(HWND Parent, const wchar_t* Class, const wchar_t* Title, DWORD Style = 0)
{
    // With no parent the window is top-level and stands for a terminal's main window; otherwise it
    // is a child. No window is ever shown.
    HWND W = CreateWindowExW(0, Class, Title, (Parent ? WS_CHILD : WS_OVERLAPPEDWINDOW) | Style, 0, 0,
                             200, 100, Parent, nullptr, Instance, nullptr);
    // Sibling order is creation order.
    if (Parent)
        SetWindowPos(W, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return W;
}

HWND AddCombo(HWND Parent, const wchar_t* First, const wchar_t* Second)
{
    HWND W = Add(Parent, L"TComboBox", L"", CBS_DROPDOWN);
    if (First)
        SendMessageW(W, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(First));
    if (Second)
        SendMessageW(W, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Second));
    return W;
}

struct TTerminal
{
    // The handles of the controls the order placer fills, which main reads back.
    HWND Code, Price, Lots, Kind, Direction;
};

// Builds a main window with two panels and an outer page control holding a quotes tab and an
// orders tab. Inside the orders tab is an inner page control whose plain-order tab holds, in
// order, the code combo, two buttons, the price and lots edits, and the kind and direction combos.
TTerminal AddTerminal(const wchar_t* Title)
{
    HWND Main = Add(nullptr, L"TfrmTerminal", Title);
    Add(Main, L"TPanel", L"tools");
    HWND Body = Add(Main, L"TPanel", L"body");
    HWND Pages = Add(Body, L"TPageControl", L"");
    Add(Pages, L"TTabSheet", L"行情F2");
    HWND Orders = Add(Pages, L"TTabSheet", L"委托F3");
    HWND Inner = Add(Orders, L"TPageControl", L"");
    Add(Inner, L"TTabSheet", L"条件委托");
    HWND Page = Add(Inner, L"TTabSheet", L"普通委托");
    TTerminal T;
    T.Code = AddCombo(Page, nullptr, nullptr);
    Add(Page, L"TBitBtn", L"确认");
    Add(Page, L"TBitBtn", L"撤单");
    T.Price = Add(Page, L"TEdit", L"");
    T.Lots = Add(Page, L"TEdit", L"");
    T.Kind = AddCombo(Page, L"开仓", L"平仓");
    T.Direction = AddCombo(Page, L"买入", L"卖出");
    return T;
}

std::wstring Text(HWND W)
{
    wchar_t Buffer[256] = {};
    // Reads at most 255 characters plus the terminator.
    GetWindowTextW(W, Buffer, 256);
    return Buffer;
}

int Failures = 0;

// Records a failure without stopping, so one run reports every mismatch.
void Expect(bool Ok, const char* What)
{
    if (!Ok) {
        std::printf("FAILED: %s\n", What);
        ++Failures;
    }
}
} // namespace

int main()
{
    Instance = GetModuleHandleW(nullptr);
    for (const wchar_t* Name : {L"TfrmTerminal", L"TPanel", L"TPageControl", L"TTabSheet"})
        RegisterPlain(Name);
    RegisterLike(L"TComboBox", L"COMBOBOX");
    RegisterLike(L"TEdit", L"EDIT");
    RegisterLike(L"TBitBtn", L"BUTTON");

    // Two titles carry 8001, one in brackets and one bare under different wording, while the third
    // carries 9002 and must be left alone.
    const TTerminal A = AddTerminal(L"期货交易终端 [8001]");
    const TTerminal B = AddTerminal(L"第二终端 8001");
    const TTerminal Other = AddTerminal(L"期货交易终端 [9002]");

    TWin32WindowPort Port;
    int Prompts = 0;
    // With the last field false, the second direction entry, 卖出, is expected to be selected, while
    // the kind stays on the first entry, 开仓.
    const TOrder Order{u"8001", u"RB2405", u"3500", u"5", false};
    const int Filled = TOrderPlacer::Place(Port, Order, [&] { ++Prompts; });

    Expect(Filled == 2, "two terminals filled");
    // Two terminals are filled, yet the prompt callback runs only once.
    Expect(Prompts == 1, "one prompt");
    for (const TTerminal* T : {&A, &B}) {
        Expect(Text(T->Code) == L"RB2405", "instrument");
        Expect(Text(T->Price) == L"3500", "price");
        Expect(Text(T->Lots) == L"5", "lots");
        Expect(SendMessageW(T->Kind, CB_GETCURSEL, 0, 0) == 0, "open position");
        Expect(SendMessageW(T->Direction, CB_GETCURSEL, 0, 0) == 1, "short direction");
    }
    Expect(Text(Other.Price).empty(), "other account untouched");
    // A combo box nobody touched has no selection and answers CB_ERR.
    Expect(SendMessageW(Other.Direction, CB_GETCURSEL, 0, 0) == CB_ERR, "other account unselected");
    std::printf("%s: %d terminals filled\n", Failures ? "FAILED" : "OK", Filled);
    return Failures ? 1 : 0;
}
