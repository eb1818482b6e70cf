#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TSqlStatement.h"

// " AND ..." keeping the rows whose goods list Column holds at least one of the codes in
// Goods; nothing when Goods names none. PostgreSQL asks its ufn_GetTradeGoods; SQLite, which
// has no table functions of ours, tests one code after the other.
TSqlStatement GoodsCondition(TBackOfficeEngine Engine, const QString& Column, const QString& Goods);
