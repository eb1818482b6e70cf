#pragma once

#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TSqlStatement.h"

// " AND ..." keeping the rows whose goods list Column holds at least one of the codes in
// Goods; nothing when Goods names none. Codes compare without regard to case, and lists may
// be separated by commas or blanks. PostgreSQL compares the lists as arrays, which an index
// on GoodsArray of the column answers; the other engines test one code after the other.
TSqlStatement GoodsCondition(TBackOfficeEngine Engine, const QString& Column, const QString& Goods);

// The PostgreSQL expression turning a goods list column into an array of lower-case codes;
// the schema indexes it.
QString GoodsArray(const QString& Column);
