#pragma once

#include "core/ModuleList.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

// The main window's menu bar and tool bar. Every item carries its module number as its tag
// (QAction::data); items are looked up by caption. What an item does is wired by the main
// window.
class TMainMenus : public QObject
{
    Q_OBJECT

public:
    explicit TMainMenus(QMainWindow& Window);

    QAction* Item(const QString& Caption) const;
    QAction* ToolButton(const QString& Caption) const;
    QMenu* TopMenu(const QString& Caption) const;
    QList<QAction*> MenuItems() const { return FItems.values(); }
    QList<QAction*> ToolButtons() const { return FToolButtons.values(); }
    QToolBar* ToolBar() const { return FToolBar; }
    // The sub-items of every top-level menu in menu order, separators left out: what the
    // permission editor offers.
    QList<TModuleItem> ModuleItems() const;

    // Hides every item and tool button whose tag is not in ModuleList; "CRM平台" is hidden and
    // a top-level menu tagged 20 comes back when one of its items is still visible.
    void ApplyModuleRights(const QString& ModuleList);
    // The three items whose visibility depends on the user type.
    void ApplyUserTypeMenus(int UserType);

    static int Tag(const QAction* Action);

private:
    QMenu* AddMenu(const QString& Caption, int Tag = 0);
    QAction* AddItem(QMenu* Menu, const QString& Caption, int Tag = 0, bool Checkable = false,
                     bool Checked = false);
    QAction* AddToolButton(const QString& Caption, int Tag = 0);
    void BuildMenus();
    void BuildToolBar();

    QMainWindow& FWindow;
    QToolBar* FToolBar = nullptr;
    QHash<QString, QMenu*> FMenus;
    QList<QMenu*> FMenuOrder;
    QHash<QString, QAction*> FItems;
    QHash<QString, QAction*> FToolButtons;
};
