#pragma once

#include "core/ModuleList.h"
#include "ui/main/logic/TMenuCommand.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

enum class TTopMenu
{
    System,
    ExpertService,
    Aux,
    Crm,
    Weibo,
    Settings,
    Bar, // items of the menu bar itself: "升级", "分享"
    Help,
};

// What a command's item is for: an action needs a handler, a switch is read when needed, an
// inert item exists only so that its module can be granted (or is never shown).
enum class TMenuItemKind
{
    Action,
    Switch,
    Toggle, // a switch whose change is acted on at once
    Inert,
};

// The main window's menu bar and tool bar, built from one table. Every item carries its module
// number as its tag; items are found by command. What an action does is wired by the main
// window through On().
class TMainMenus : public QObject
{
    Q_OBJECT

public:
    explicit TMainMenus(QMainWindow& Window);

    QAction* Item(TMenuCommand Command) const;
    QMenu* TopMenu(TTopMenu Menu) const;
    QToolBar* ToolBar() const { return FToolBar; }
    bool Checked(TMenuCommand Command) const;
    // The sub-items of every top-level menu in menu order, separators left out: what the
    // permission editor offers.
    QList<TModuleItem> ModuleItems() const;

    void On(TMenuCommand Command, const std::function<void(bool)>& Handler);
    // Actions and toggles nobody handles: an item that would do nothing when chosen.
    QList<TMenuCommand> Unhandled() const;
    static TMenuItemKind Kind(TMenuCommand Command);

    // Hides every item and tool button whose tag is not in ModuleList; "CRM平台" is hidden and
    // a top-level menu tagged 20 comes back when one of its items is still visible.
    void ApplyModuleRights(const QString& ModuleList);
    // The items whose visibility depends on the user type.
    void ApplyUserTypeMenus(int UserType);

    static int Tag(const QAction* Action);

private:
    void BuildMenus();
    void BuildToolBar();
    QMenu* MenuFor(TTopMenu Menu);

    QMainWindow& FWindow;
    QToolBar* FToolBar = nullptr;
    std::vector<QMenu*> FMenus;   // by TTopMenu; none for the bar itself
    std::vector<QAction*> FItems; // by command
    std::vector<bool> FHandled;   // by command
    QList<QAction*> FToolButtons;
};
