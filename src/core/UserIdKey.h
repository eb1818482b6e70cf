#pragma once

#include <QString>

// The form user IDs are compared and indexed in: ASCII letters in lower case, every other
// character as sent (a fullwidth letter stays a different ID). Two IDs name the same user
// exactly when their keys are equal.
QString UserIdKey(const QString& UserID);
