/*
 * Keeps an in-memory tree of windows keyed by handle, each with a class, title, parent, ordered
 * children, text and selection. Add hands out handles in sequence and appends each one to its
 * parent's child list, or to the top-level list when the parent is 0. Lookups walk those lists in
 * insertion order, and SetText and SelectItem change a window and count the write.
 */
#include "support/FakeWindowTree.h"

#include <algorithm>

TWindowHandle FakeWindowTree::Add(TWindowHandle Parent, std::u16string Class, std::u16string Title)
{
    const TWindowHandle Handle = FNext++;
    // A new window has no children, no text and -1 as its selection, and a Parent that is not in
    // the tree makes at() throw.
    FWindows[Handle] = TWindow{std::move(Class), std::move(Title), Parent, {}, {}, -1};
    (Parent ? FWindows.at(Parent).Children : FTopLevel).push_back(Handle);
    return Handle;
}

TWindowHandle FakeWindowTree::AddTerminal(const std::u16string& Title, TWindowHandle* Instrument,
                                          TWindowHandle* Price, TWindowHandle* Lots,
                                          TWindowHandle* Kind, TWindowHandle* Direction)
{
    // Builds a fixed terminal layout and reports chosen controls through the out-pointers that are
    // not null. Order matters here: FirstChild(Page, TComboBox) with no title finds Code before
    // the one titled second, and the TEdits P and L, added with the same arguments, differ only by
    // their position.
    const TWindowHandle Main = Add(0, u"TfrmTerminal", Title);
    Add(Main, u"TStatusBar");
    Add(Main, u"TPanel", u"tools");
    const TWindowHandle Body = Add(Main, u"TPanel", u"body");
    const TWindowHandle Pages = Add(Body, u"TPageControl");
    Add(Pages, u"TTabSheet", u"行情F2");
    const TWindowHandle Orders = Add(Pages, u"TTabSheet", u"委托F3");
    const TWindowHandle Inner = Add(Orders, u"TPageControl");
    Add(Inner, u"TTabSheet", u"条件委托");
    const TWindowHandle Page = Add(Inner, u"TTabSheet", u"普通委托");
    Add(Page, u"TLabel", u"合约");
    const TWindowHandle Code = Add(Page, u"TComboBox");
    Add(Page, u"TComboBox", u"second");
    Add(Page, u"TBitBtn", u"确认");
    Add(Page, u"TBitBtn", u"撤单");
    const TWindowHandle P = Add(Page, u"TEdit");
    const TWindowHandle L = Add(Page, u"TEdit");
    const TWindowHandle K = Add(Page, u"TComboBox");
    const TWindowHandle D = Add(Page, u"TComboBox");
    for (auto [Out, Value] : {std::pair{Instrument, Code}, {Price, P}, {Lots, L}, {Kind, K}, {Direction, D}})
        if (Out)
            *Out = Value;
    return Main;
}

std::vector<TWindowHandle> FakeWindowTree::TopLevelWindows() { return FTopLevel; }

std::u16string FakeWindowTree::Title(TWindowHandle Window)
{
    const auto It = FWindows.find(Window);
    // Titles are cut to 254 characters, and an unknown handle gives an empty title.
    return It == FWindows.end() ? std::u16string{} : It->second.Title.substr(0, 254);
}

TWindowHandle FakeWindowTree::FirstChild(TWindowHandle Parent, const std::u16string& Class,
                                         const std::u16string& Title)
{
    const auto It = FWindows.find(Parent);
    if (It == FWindows.end())
        return 0;
    for (TWindowHandle Child : It->second.Children) {
        const TWindow& W = FWindows.at(Child);
        // An empty Title matches any title, the first match in child order wins, and 0 means no
        // match.
        if (W.Class == Class && (Title.empty() || W.Title == Title))
            return Child;
    }
    return 0;
}

TWindowHandle FakeWindowTree::NextSibling(TWindowHandle Window)
{
    const auto It = FWindows.find(Window);
    if (It == FWindows.end())
        return 0;
    const auto& Siblings = It->second.Parent ? FWindows.at(It->second.Parent).Children : FTopLevel;
    const auto Pos = std::find(Siblings.begin(), Siblings.end(), Window);
    // The last sibling, or a window with no siblings, gives 0.
    return Pos + 1 < Siblings.end() ? *(Pos + 1) : 0;
}

void FakeWindowTree::SetText(TWindowHandle Window, const std::u16string& Text)
{
    const auto It = FWindows.find(Window);
    if (It == FWindows.end())
        return;
    It->second.Text = Text;
    ++FWriteCount;
}

void FakeWindowTree::SelectItem(TWindowHandle Window, int Index)
{
    const auto It = FWindows.find(Window);
    if (It == FWindows.end())
        return;
    It->second.Selected = Index;
    ++FWriteCount;
}
