#pragma once

#include "tools/TOrderPlacer.h"
#include "tools/TTradeState.h"

#include <QChar>
#include <QString>
#include <QTime>

#include <optional>

// The futures capital-management computation: stop distance, take-profit price, lots from the
// capital at risk, the take-profit time and the instruction line, with all money and price
// arithmetic in four-place decimals.
namespace TTradeModel {
enum class TBox
{
    Capital,
    StopScale,
    ProfitScale,
    Period
};

// What a numeric box may hold: digits and points only, however the text got there (typed,
// pasted or committed by an input method). Deleting is always allowed.
bool NumberTextAccepted(const QString& Text);
inline const QString NotANumberKeyText = QStringLiteral("请输入数字！");

// Defaults and resets when a settings box is left; the message to show, if any.
std::optional<QString> LeaveBox(TTradeState& State, TBox Box);

// Recomputes the stop distance when entry and stop are both filled. False (distance untouched)
// while either is not a number yet.
bool UpdateDistance(TTradeState& State);

// "执行". Steps run in order and the first failing one stops the rest; boxes computed before
// it keep their new values. Returns the error to show, or nothing.
std::optional<QString> Compute(TTradeState& State, QTime Now);

// "清空": the trading area only.
void Clear(TTradeState& State);

// Applies the name=value pairs of an instruction's hidden string; unknown names are ignored.
void ApplyInstruction(TTradeState& State, const QString& Hidden);

// The take-profit alarm is due: an exit time different from the entry time has come and the
// window has not alarmed before.
bool AlarmDue(const TTradeState& State, QTime Now, int AlarmsShown);
inline const QString AlarmText = QStringLiteral("止盈时间已到，请尽快平仓止盈！");

// Whether the order goes long: entry above stop. False when either is not a number.
bool IsLong(const TTradeState& State);

// The order "下单" types into a terminal: the account, goods code and contract, entry, lots
// and direction.
TOrder Order(const TTradeState& State);
} // namespace TTradeModel
