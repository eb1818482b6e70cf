#pragma once

#include "THistorySchema.h"

#include <QString>

// The history layer reports failures through an optional error text beside a false result.
namespace HistoryFailure {

inline bool Fail(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
    return false;
}

} // namespace HistoryFailure

// Every table the history file holds, in the order searches and the index walk them.
inline constexpr THistoryTable AllHistoryTables[] = {
    THistoryTable::RoomMessages, THistoryTable::OrderHistory, THistoryTable::ImMessages};
