#pragma once

// Every command of the main window's menu bar and tool bar. Handlers and the user's switches
// are found by command, never by caption, so a caption can be corrected without unhooking its
// item.
enum class TMenuCommand
{
    // "系统"
    ChangePassword,
    LoginPageSettings,
    Relogin,
    Accounts,
    Departments,
    CourseSchedule,
    ChatLog,
    Quit,
    // "专家服务"
    RoomHall,
    ClassNotes,
    ExpertGallery,
    ExpertColumn,
    MySubscribers,
    // "辅助服务"
    Calculator,
    FuturesCalculator,
    TradeModel,
    PhoneMessages,
    LinkedOrders,
    PlaceOrders,
    // "CRM平台"
    CustomerDesk,
    Customers,
    IbManagement,
    Experts,
    ServiceAdmin,
    Navigation,
    // "微博"
    SendWeibo,
    AuthoriseWeibo,
    // "设置"
    SendSystemNotice,
    SendSystemBulletin,
    RoomSound,
    ImSound,
    PresenceReminders,
    CloseToTray,
    NoDisturb,
    MySharedFiles,
    HeadsetTest,
    // The menu bar's own items.
    Update,
    Share,
    // "帮助"
    OpenLogFolder,
    About,
    // The tool bar.
    BarRoomHall,
    BarExpertGallery,
    BarExpertColumn,
    BarClassNotes,
    BarStockWorld,
    BarFuturesWorld,
    BarShop,
    BarGuide,
    BarConsultWindow,
};
