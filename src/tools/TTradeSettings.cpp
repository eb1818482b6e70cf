#include "tools/TTradeSettings.h"

#include "core/TIniFile.h"

#include <array>
#include <utility>

namespace
{
const QString Section = QStringLiteral("TradeParam");

using TField = QString TTradeState::*;

const std::array<std::pair<const char*, TField>, 9> Keys{{
    {"AppNo", &TTradeState::Account},
    {"TypeEN", &TTradeState::GoodsCode},
    {"Type", &TTradeState::GoodsName},
    {"Heyue", &TTradeState::Contract},
    {"Unit", &TTradeState::Unit},
    {"Captial", &TTradeState::Capital},
    {"Scale", &TTradeState::StopScale},
    {"Scale2", &TTradeState::ProfitScale},
    {"Time", &TTradeState::Period},
}};
} // namespace

namespace TTradeSettings
{
void Load(const TIniFile& Ini, TTradeState& State)
{
    for (const auto& [Key, Field] : Keys)
        State.*Field = Ini.ReadString(Section, QLatin1String(Key));
}

void Save(TIniFile& Ini, const TTradeState& State)
{
    for (const auto& [Key, Field] : Keys)
        Ini.WriteString(Section, QLatin1String(Key), State.*Field);
}
} // namespace TTradeSettings
