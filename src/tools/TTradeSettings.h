#pragma once

#include "tools/TTradeState.h"

class TIniFile;

// The model's saved settings: Local.ini [TradeParam]. The section also holds the login form's
// keys, which these functions leave alone.
namespace TTradeSettings
{
void Load(const TIniFile& Ini, TTradeState& State);
void Save(TIniFile& Ini, const TTradeState& State);
} // namespace TTradeSettings
