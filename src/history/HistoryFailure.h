#pragma once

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
