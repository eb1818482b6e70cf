#pragma once

#include <QString>

// What the capital-management window's boxes hold, as text: the model reads and writes boxes
// exactly as a user sees them, so a half-typed "3500." or an emptied box behaves the same in
// the window and in the tests.
struct TTradeState
{
    // Settings area.
    QString Capital;      // 总资金, yuan
    QString StopScale;    // 止损系数, percent of the capital risked
    QString ProfitScale;  // 止盈系数, multiple of the stop distance
    QString Period;       // 止盈周期, minutes
    QString GoodsCode;    // 交易品种 code (TypeEN)
    QString GoodsName;    // 交易品种 name (Type)
    QString Contract;     // 交易合约
    QString Account;      // 交易账号
    QString Unit;         // trading unit of the chosen goods

    // Trading area.
    QString Entry;        // 进场点
    QString Stop;         // 止损点
    QString Distance;     // 止损空间 (computed)
    QString Lots;         // 开仓手数 (computed, editable)
    QString ExitStop;     // 按止损系数止损
    QString ExitTarget;   // 按止盈系数止盈
    QString ExitTime;     // 按时间止盈 hh:mm
    QString EntryTime;    // 进场时间 hh:mm
    QString Instruction;  // the one-line instruction
    QString ProfitNote;   // "止盈点：…，" when an instruction named a target, else empty

    bool operator==(const TTradeState&) const = default;
};
