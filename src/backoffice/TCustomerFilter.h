#pragma once

#include <QDate>
#include <QString>

enum class TCustomerState
{
    None = -1,
    Opened,         // "开户"
    CapitalManaged, // "理财"
    Vip,            // "VIP"
    Key,            // "重点"
    SpotTrader      // "现货商"
};

enum class TCustomerDateKind
{
    None = -1,
    Registered, // "注册日期"
    Opened,     // "开户日期"
    Online,     // "上线日期"
    VipStart,   // "VIP开始日期"
    VipEnd,     // "VIP截止日期"
    LastLogin   // "上次登录日期"
};

enum class TCapitalCompare
{
    None = -1,
    Between, // "之间"
    Greater, // "大于"
    Less,    // "小于"
    Equal    // "等于"
};

// The search bar of the customer window as values. -1 or empty means "no condition".
struct TCustomerFilter
{
    QString Owner;    // BOperID
    QString Customer; // beginning of name, mobile, account or QQ number
    TCustomerState State = TCustomerState::None;
    int QQState = -1;
    int MarketType = -1;
    int Property = -1;
    QString Goods; // goods codes
    TCustomerDateKind DateKind = TCustomerDateKind::None;
    QDate Start;
    QDate End;
    TCapitalCompare Capital = TCapitalCompare::None;
    QString CapitalLeft; // 万元, as typed
    QString CapitalRight;
    QString Dept; // the owner's department (administrator only)

    // "清空查询条件": market class, capital and department stay.
    void Clear();
};
