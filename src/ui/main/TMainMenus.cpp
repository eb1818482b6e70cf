#include "ui/main/TMainMenus.h"

#include "core/UserType.h"
#include "ui/main/logic/TLoginInfo.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
const char* const TagProperty = "quillonTag";
}

TMainMenus::TMainMenus(QMainWindow& Window) : QObject(&Window), FWindow(Window)
{
    BuildMenus();
    BuildToolBar();
}

int TMainMenus::Tag(const QAction* Action)
{
    return Action->property(TagProperty).toInt();
}

QMenu* TMainMenus::AddMenu(const QString& Caption, int Tag)
{
    QMenu* Menu = FWindow.menuBar()->addMenu(Caption);
    Menu->menuAction()->setProperty(TagProperty, Tag);
    FMenus.insert(Caption, Menu);
    FMenuOrder << Menu;
    return Menu;
}

QAction* TMainMenus::AddItem(QMenu* Menu, const QString& Caption, int Tag, bool Checkable,
                             bool Checked)
{
    QAction* Action = Menu->addAction(Caption);
    Action->setProperty(TagProperty, Tag);
    Action->setCheckable(Checkable);
    Action->setChecked(Checked);
    FItems.insert(Caption, Action);
    return Action;
}

QAction* TMainMenus::AddToolButton(const QString& Caption, int Tag)
{
    QAction* Action = FToolBar->addAction(Caption);
    Action->setProperty(TagProperty, Tag);
    FToolButtons.insert(Caption, Action);
    return Action;
}

void TMainMenus::BuildMenus()
{
    QMenu* System = AddMenu(QStringLiteral("系统"));
    AddItem(System, QStringLiteral("修改密码"));
    AddItem(System, QStringLiteral("登录界面设置"));
    System->addSeparator();
    AddItem(System, QStringLiteral("重新登录"));
    AddItem(System, QStringLiteral("用户管理"), 1);
    AddItem(System, QStringLiteral("部门管理"), 9);
    AddItem(System, QStringLiteral("排课管理"), 91);
    AddItem(System, QStringLiteral("聊天记录"), 92);
    AddItem(System, QStringLiteral("退出系统"));

    QMenu* Expert = AddMenu(QStringLiteral("专家服务"));
    AddItem(Expert, QStringLiteral("专家课堂"), 8);
    AddItem(Expert, QStringLiteral("课堂笔记"));
    AddItem(Expert, QStringLiteral("专家风采"));
    AddItem(Expert, QStringLiteral("专家专栏"));
    AddItem(Expert, QStringLiteral("我的订阅"));

    QMenu* Aux = AddMenu(QStringLiteral("辅助服务"));
    AddItem(Aux, QStringLiteral("计算器"))->setShortcut(QKeySequence(Qt::Key_F8));
    AddItem(Aux, QStringLiteral("期货品种计算工具"));
    AddItem(Aux, QStringLiteral("期货资金管理模型"), 7)->setShortcut(QKeySequence(Qt::Key_F9));
    // Never shown: they exist so that the modules can be granted.
    for (auto [Caption, Tag] : {std::pair{u"短信发送", 88}, {u"关联下单", 80}, {u"下单", 81}}) {
        QAction* Hidden = AddItem(Aux, QString::fromUtf16(Caption), Tag);
        Hidden->setVisible(false);
    }

    QMenu* Crm = AddMenu(QStringLiteral("CRM平台"), 20);
    AddItem(Crm, QStringLiteral("客户直通车"), 27);
    AddItem(Crm, QStringLiteral("客户管理"), 21);
    AddItem(Crm, QStringLiteral("IB管理"), 22);
    AddItem(Crm, QStringLiteral("专家管理"), 23);
    AddItem(Crm, QStringLiteral("服务管理"), 25);
    AddItem(Crm, QStringLiteral("导航管理"), 26);

    QMenu* Weibo = AddMenu(QStringLiteral("微博"));
    AddItem(Weibo, QStringLiteral("发送微博"));
    AddItem(Weibo, QStringLiteral("授权微博"));

    QMenu* Settings = AddMenu(QStringLiteral("设置"));
    AddItem(Settings, QStringLiteral("发送系统通知"));
    AddItem(Settings, QStringLiteral("发送系统公告"));
    AddItem(Settings, QStringLiteral("开启专家课堂声音提示"), 0, true, true);
    AddItem(Settings, QStringLiteral("开启一对一交流声音提示"), 0, true, true);
    AddItem(Settings, QStringLiteral("开启上下线提示"), 0, true, true);
    AddItem(Settings, QStringLiteral("关闭时最小化到托盘"), 0, true, false);
    AddItem(Settings, QStringLiteral("设置我的状态为免打扰"), 0, true, false);
    AddItem(Settings, QStringLiteral("管理我的共享文件"), 89);
    AddItem(Settings, QStringLiteral("耳麦测试"));

    for (const QString& Caption : {QStringLiteral("升级"), QStringLiteral("分享")}) {
        QAction* Top = FWindow.menuBar()->addAction(Caption);
        Top->setProperty(TagProperty, 0);
        FItems.insert(Caption, Top);
    }
    QMenu* Help = AddMenu(QStringLiteral("帮助"));
    // What a support desk asks for first; the folder also holds the rotated older logs.
    AddItem(Help, QStringLiteral("打开日志文件夹"));
    AddItem(Help, QStringLiteral("关于"));
}

void TMainMenus::BuildToolBar()
{
    FToolBar = FWindow.addToolBar(QStringLiteral("tbTalvero"));
    FToolBar->setObjectName(QStringLiteral("tbTalvero"));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FToolBar->setIconSize(QSize(32, 32));
    FToolBar->setMovable(false);
    AddToolButton(QStringLiteral(" 专家课堂"), 8);
    AddToolButton(QStringLiteral(" 专家风采"));
    AddToolButton(QStringLiteral(" 专家专栏"));
    AddToolButton(QStringLiteral(" 课堂笔记"));
    FToolBar->addSeparator();
    AddToolButton(QStringLiteral(" 股票大世界"));
    AddToolButton(QStringLiteral(" 期货大世界"));
    AddToolButton(QStringLiteral(" Talvero商城"));
    AddToolButton(QStringLiteral(" 服务指南"));
    AddToolButton(QStringLiteral(" 显示咨询窗口"))->setVisible(false);
}

QAction* TMainMenus::Item(const QString& Caption) const
{
    return FItems.value(Caption);
}

QAction* TMainMenus::ToolButton(const QString& Caption) const
{
    return FToolButtons.value(Caption);
}

QMenu* TMainMenus::TopMenu(const QString& Caption) const
{
    return FMenus.value(Caption);
}

QList<TModuleItem> TMainMenus::ModuleItems() const
{
    QList<TModuleItem> Items;
    for (const QMenu* Menu : FMenuOrder)
        for (const QAction* Sub : Menu->actions())
            if (!Sub->isSeparator())
                Items.append({Sub->text(), Tag(Sub)});
    return Items;
}

void TMainMenus::ApplyModuleRights(const QString& ModuleList)
{
    if (QMenu* Crm = TopMenu(QStringLiteral("CRM平台")))
        Crm->menuAction()->setVisible(false);
    for (QAction* Button : FToolButtons)
        if (!ModuleListContains(ModuleList, Tag(Button)))
            Button->setVisible(false);
    for (QMenu* Menu : FMenuOrder) {
        bool AnyVisible = false;
        for (QAction* Sub : Menu->actions()) {
            if (Sub->isSeparator())
                continue;
            if (!ModuleListContains(ModuleList, Tag(Sub)))
                Sub->setVisible(false);
            AnyVisible = AnyVisible || Sub->isVisible();
        }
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
    static const TRow Rows[] = {{TUserType::Customer, false, false, false},
                                {TUserType::Expert, false, false, true},
                                {TUserType::Service, true, true, false},
                                {TUserType::Advisor, false, false, false},
                                {TUserType::SuperAdmin, true, false, false}};
    for (const TRow& Row : Rows) {
        if (!IsUserType(UserType, Row.Type))
            continue;
        Item(QStringLiteral("发送系统通知"))->setVisible(Row.Notify);
        Item(QStringLiteral("发送系统公告"))->setVisible(Row.Bulletin);
        Item(QStringLiteral("设置我的状态为免打扰"))->setVisible(Row.NoDisturb);
    }
    // An expert's own subscribers; nobody else has any.
    Item(QStringLiteral("我的订阅"))->setVisible(IsUserType(UserType, TUserType::Expert));
}
