/*
 * Builds the main window's menu bar and tool bar from the row tables below. Each item's QAction is
 * kept by command in FItems, and its module number is stored as a dynamic property. The
 * constructor runs BuildMenus and then BuildToolBar, and MenuFor creates a top-level menu the
 * first time a row names it. After that the main window wires actions through On and can ask
 * Unhandled which actions and toggles got no handler. ApplyModuleRights and ApplyUserTypeMenus
 * then narrow what is visible.
 */
#include "ui/main/TMainMenus.h"

#include "core/UserType.h"
#include "ui/main/logic/TLoginInfo.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// The property that holds the module number of every item, tool button and top-level menu action.
// Tag reads it back, and an action without it reads as 0.
const char* const TagProperty = "quillonTag";
using C = TMenuCommand;
using K = TMenuItemKind;
using M = TTopMenu;

// Size of FItems and FHandled. It is right only while BarConsultWindow is the highest TMenuCommand
// value, because every command is used as an index.
constexpr int CommandCount = int(C::BarConsultWindow) + 1;
constexpr int ToolButtonHeight = 38;

struct TTopMenuRow
{
    M Menu;
    const char16_t* Caption;
    int Tag;
};

// The tag goes onto the menu's own action. The 20 of CRM平台 is what ApplyModuleRights looks for
// when it shows that menu again. Bar has no caption because its rows become menu-bar actions,
// never a menu.
const TTopMenuRow TopMenus[] = {
    {M::System, u"系统", 0},  {M::ExpertService, u"专家服务", 0},
    {M::Aux, u"辅助服务", 0}, {M::Crm, u"CRM平台", 20},
    {M::Weibo, u"微博", 0},   {M::Settings, u"设置", 0},
    {M::Bar, nullptr, 0},     {M::Help, u"帮助", 0},
};

enum TRowFlag
{
    NoFlag = 0,
    SeparatorBefore = 1,
    Hidden = 2,   // never shown: the item exists so that its module can be granted
    Unticked = 4, // a switch that starts off
};

struct TItemRow
{
    M Menu;
    C Command;
    const char16_t* Caption;
    int Tag;
    K Kind;
    int Flags;
    Qt::Key Shortcut;
};

// The menu bar in order; the tool bar below. A caption may change freely: nothing looks an
// item up by it.
const TItemRow MenuRows[] = {
    {M::System, C::ChangePassword, u"修改密码", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::System, C::LoginPageSettings, u"登录界面设置", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::System, C::Relogin, u"重新登录", 0, K::Action, SeparatorBefore, Qt::Key_unknown},
    {M::System, C::Accounts, u"用户管理", 1, K::Action, NoFlag, Qt::Key_unknown},
    {M::System, C::Departments, u"部门管理", 9, K::Action, NoFlag, Qt::Key_unknown},
    {M::System, C::CourseSchedule, u"排课管理", 91, K::Action, NoFlag, Qt::Key_unknown},
    {M::System, C::ChatLog, u"聊天记录", 92, K::Action, NoFlag, Qt::Key_unknown},
    {M::System, C::Quit, u"退出系统", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::ExpertService, C::RoomHall, u"专家课堂", 8, K::Action, NoFlag, Qt::Key_unknown},
    {M::ExpertService, C::ClassNotes, u"课堂笔记", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::ExpertService, C::ExpertGallery, u"专家风采", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::ExpertService, C::ExpertColumn, u"专家专栏", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::ExpertService, C::MySubscribers, u"我的订阅", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Aux, C::Calculator, u"计算器", 0, K::Action, NoFlag, Qt::Key_F8},
    {M::Aux, C::FuturesCalculator, u"期货品种计算工具", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Aux, C::TradeModel, u"期货资金管理模型", 7, K::Action, NoFlag, Qt::Key_F9},
    {M::Aux, C::PhoneMessages, u"短信发送", 88, K::Inert, Hidden, Qt::Key_unknown},
    {M::Aux, C::LinkedOrders, u"关联下单", 80, K::Inert, Hidden, Qt::Key_unknown},
    {M::Aux, C::PlaceOrders, u"下单", 81, K::Inert, Hidden, Qt::Key_unknown},
    {M::Crm, C::CustomerDesk, u"客户直通车", 27, K::Action, NoFlag, Qt::Key_unknown},
    {M::Crm, C::Customers, u"客户管理", 21, K::Action, NoFlag, Qt::Key_unknown},
    {M::Crm, C::IbManagement, u"IB管理", 22, K::Inert, NoFlag, Qt::Key_unknown},
    {M::Crm, C::Experts, u"专家管理", 23, K::Action, NoFlag, Qt::Key_unknown},
    {M::Crm, C::ServiceAdmin, u"服务管理", 25, K::Action, NoFlag, Qt::Key_unknown},
    {M::Crm, C::Navigation, u"导航管理", 26, K::Action, NoFlag, Qt::Key_unknown},
    {M::Weibo, C::SendWeibo, u"发送微博", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Weibo, C::AuthoriseWeibo, u"授权微博", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Settings, C::SendSystemNotice, u"发送系统通知", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Settings, C::SendSystemBulletin, u"发送系统公告", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Settings, C::RoomSound, u"开启专家课堂声音提示", 0, K::Switch, NoFlag, Qt::Key_unknown},
    {M::Settings, C::ImSound, u"开启一对一交流声音提示", 0, K::Switch, NoFlag, Qt::Key_unknown},
    {M::Settings, C::PresenceReminders, u"开启上下线提示", 0, K::Switch, NoFlag, Qt::Key_unknown},
    {M::Settings, C::CloseToTray, u"关闭时最小化到托盘", 0, K::Switch, Unticked, Qt::Key_unknown},
    {M::Settings, C::NoDisturb, u"设置我的状态为免打扰", 0, K::Toggle, Unticked, Qt::Key_unknown},
    {M::Settings, C::MySharedFiles, u"管理我的共享文件", 89, K::Action, NoFlag, Qt::Key_unknown},
    {M::Settings, C::HeadsetTest, u"耳麦测试", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Bar, C::Update, u"升级", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Bar, C::Share, u"分享", 0, K::Action, NoFlag, Qt::Key_unknown},
    // What a support desk asks for first; the folder also holds the rotated older logs.
    {M::Help, C::OpenLogFolder, u"打开日志文件夹", 0, K::Action, NoFlag, Qt::Key_unknown},
    {M::Help, C::About, u"关于", 0, K::Action, NoFlag, Qt::Key_unknown},
};

struct TButtonRow
{
    C Command;
    const char16_t* Caption; // one blank before the text keeps it off the picture
    int Tag;
    const char* Picture;
    K Kind;
    int Flags;
};

// The order here is the order on the tool bar. Tag 8 ties the classroom button to the same module
// as the 专家课堂 menu item.
const TButtonRow ButtonRows[] = {
    {C::BarRoomHall, u" 专家课堂", 8, "classroom", K::Action, NoFlag},
    {C::BarExpertGallery, u" 专家风采", 0, "gallery", K::Action, NoFlag},
    {C::BarExpertColumn, u" 专家专栏", 0, "column", K::Action, NoFlag},
    {C::BarClassNotes, u" 课堂笔记", 0, "notes", K::Action, NoFlag},
    {C::BarStockWorld, u" 股票大世界", 0, "stocks", K::Action, SeparatorBefore},
    {C::BarFuturesWorld, u" 期货大世界", 0, "futures", K::Action, NoFlag},
    {C::BarShop, u" Talvero商城", 0, "shop", K::Action, NoFlag},
    {C::BarGuide, u" 服务指南", 0, "guide", K::Action, NoFlag},
    {C::BarConsultWindow, u" 显示咨询窗口", 0, "consult", K::Inert, Hidden},
};

} // namespace

// A command with no row keeps a null QAction, and FHandled becomes true only through On. The
// object is a child of the window, so it goes with the window.
TMainMenus::TMainMenus(QMainWindow& Window)
    : QObject(&Window), FWindow(Window), FMenus(std::size(TopMenus), nullptr),
      FItems(CommandCount, nullptr), FHandled(CommandCount, false)
{
    BuildMenus();
    BuildToolBar();
}

int TMainMenus::Tag(const QAction* Action)
{
    return Action->property(TagProperty).toInt();
}

// Searches both tables one after the other, menu rows first. A command found in neither counts as
// Inert, so Unhandled never reports it.
TMenuItemKind TMainMenus::Kind(TMenuCommand Command)
{
    for (const TItemRow& Row : MenuRows)
        if (Row.Command == Command)
            return Row.Kind;
    for (const TButtonRow& Row : ButtonRows)
        if (Row.Command == Command)
            return Row.Kind;
    return K::Inert;
}

QMenu* TMainMenus::MenuFor(TTopMenu Menu)
{
    // A reference into FMenus, so the first row of a menu fills the slot and later rows reuse it.
    // Menus reach the bar in the order of their first row. Bar rows come between the Settings and
    // Help rows, so 升级 and 分享 sit between those two menus.
    QMenu*& Slot = FMenus[size_t(Menu)];
    if (!Slot && Menu != M::Bar) {
        for (const TTopMenuRow& Row : TopMenus)
            if (Row.Menu == Menu) {
                Slot = FWindow.menuBar()->addMenu(QString::fromUtf16(Row.Caption));
                Slot->menuAction()->setProperty(TagProperty, Row.Tag);
            }
    }
    return Slot;
}

void TMainMenus::BuildMenus()
{
    for (const TItemRow& Row : MenuRows) {
        const QString Caption = QString::fromUtf16(Row.Caption);
        QAction* Action = nullptr;
        // Bar rows ignore SeparatorBefore and belong to no menu, so ModuleItems and
        // ApplyModuleRights never see them.
        if (Row.Menu == M::Bar) {
            Action = FWindow.menuBar()->addAction(Caption);
        } else {
            QMenu* Menu = MenuFor(Row.Menu);
            if (Row.Flags & SeparatorBefore)
                Menu->addSeparator();
            Action = Menu->addAction(Caption);
        }
        Action->setProperty(TagProperty, Row.Tag);
        // Only switches and toggles are checkable, and they start ticked unless the row is
        // Unticked. Hidden rows are still built so that their tags reach ModuleItems.
        const bool Check = Row.Kind == K::Switch || Row.Kind == K::Toggle;
        Action->setCheckable(Check);
        Action->setChecked(Check && !(Row.Flags & Unticked));
        Action->setVisible(!(Row.Flags & Hidden));
        if (Row.Shortcut != Qt::Key_unknown)
            Action->setShortcut(QKeySequence(Row.Shortcut));
        FItems[size_t(Row.Command)] = Action;
    }
}

void TMainMenus::BuildToolBar()
{
    FToolBar = FWindow.addToolBar(QStringLiteral("tbTalvero"));
    FToolBar->setObjectName(QStringLiteral("tbTalvero"));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FToolBar->setIconSize(QSize(32, 32));
    FToolBar->setMovable(false);
    for (const TButtonRow& Row : ButtonRows) {
        if (Row.Flags & SeparatorBefore)
            FToolBar->addSeparator();
        // Pictures are drawn as vectors, so they stay sharp on a scaled screen.
        QAction* Action = FToolBar->addAction(
            QIcon(QStringLiteral(":/main/toolbar/%1.svg").arg(QLatin1String(Row.Picture))),
            QString::fromUtf16(Row.Caption));
        Action->setProperty(TagProperty, Row.Tag);
        Action->setVisible(!(Row.Flags & Hidden));
        if (QWidget* Button = FToolBar->widgetForAction(Action))
            Button->setFixedHeight(ToolButtonHeight);
        FItems[size_t(Row.Command)] = Action;
        // Kept apart from the menus so that ApplyModuleRights can filter the buttons.
        FToolButtons << Action;
    }
}

QAction* TMainMenus::Item(TMenuCommand Command) const
{
    return FItems.at(size_t(Command));
}

QMenu* TMainMenus::TopMenu(TTopMenu Menu) const
{
    return FMenus.at(size_t(Menu));
}

bool TMainMenus::Checked(TMenuCommand Command) const
{
    return Item(Command)->isChecked();
}

void TMainMenus::On(TMenuCommand Command, const std::function<void(bool)>& Handler)
{
    // Each call adds another connection, so two calls for one command run both handlers. The
    // handler receives the checked state. The connection lives only as long as this object.
    connect(Item(Command), &QAction::triggered, this, Handler);
    FHandled[size_t(Command)] = true;
}

QList<TMenuCommand> TMainMenus::Unhandled() const
{
    QList<TMenuCommand> Missing;
    // Switches and inert items are never reported, because switches are read through Checked when
    // needed.
    for (int I = 0; I < CommandCount; ++I) {
        const auto Command = TMenuCommand(I);
        const TMenuItemKind ItemKind = Kind(Command);
        if ((ItemKind == K::Action || ItemKind == K::Toggle) && !FHandled[size_t(I)])
            Missing << Command;
    }
    return Missing;
}

QList<TModuleItem> TMainMenus::ModuleItems() const
{
    QList<TModuleItem> Items;
    // Hidden items are included, since they exist for this list. Bar actions and tool buttons are
    // left out.
    for (const QMenu* Menu : FMenus)
        if (Menu)
            for (const QAction* Sub : Menu->actions())
                if (!Sub->isSeparator())
                    Items.append({Sub->text(), Tag(Sub)});
    return Items;
}

void TMainMenus::ApplyModuleRights(const QString& ModuleList)
{
    // The CRM menu is hidden first and shown again only below, so an account without any CRM
    // module sees no empty menu.
    TopMenu(M::Crm)->menuAction()->setVisible(false);
    // This only hides and never shows, so a later call with a wider list brings nothing back. By
    // the list rule, an item tagged 0 stays only if the list holds 0.
    for (QAction* Button : FToolButtons)
        if (!ModuleListContains(ModuleList, Tag(Button)))
            Button->setVisible(false);
    for (QMenu* Menu : FMenus) {
        if (!Menu)
            continue;
        bool AnyVisible = false;
        for (QAction* Sub : Menu->actions()) {
            if (Sub->isSeparator())
                continue;
            if (!ModuleListContains(ModuleList, Tag(Sub)))
                Sub->setVisible(false);
            // Items already hidden count as invisible. Example: with ModuleList "21,23", 客户管理 and
            // 专家管理 stay, the other CRM rows go, and the CRM menu returns.
            AnyVisible = AnyVisible || Sub->isVisible();
        }
        // Only the menu tagged 20 is shown again. The actions of the other menus are never touched
        // here, even when all their items are hidden.
        if (Tag(Menu->menuAction()) == 20 && AnyVisible)
            Menu->menuAction()->setVisible(true);
    }
}

void TMainMenus::ApplyUserTypeMenus(int UserType)
{
    struct TRow
    {
        TUserType Type;
        bool Notify, Bulletin, NoDisturb;
    };
    // Rows are checked in order and each match overwrites the three items, so a type that matches
    // several rows takes the last one. A type that matches none leaves the items as they were.
    static const TRow Rows[] = {{TUserType::Customer, false, false, false},
                                {TUserType::Expert, false, false, true},
                                {TUserType::Service, true, true, false},
                                {TUserType::Advisor, false, false, false},
                                {TUserType::SuperAdmin, true, false, false}};
    for (const TRow& Row : Rows) {
        if (!IsUserType(UserType, Row.Type))
            continue;
        Item(C::SendSystemNotice)->setVisible(Row.Notify);
        Item(C::SendSystemBulletin)->setVisible(Row.Bulletin);
        Item(C::NoDisturb)->setVisible(Row.NoDisturb);
    }
    // An expert's own subscribers; nobody else has any.
    Item(C::MySubscribers)->setVisible(IsUserType(UserType, TUserType::Expert));
}
