#pragma once

#include <QString>

// Ends every process of the current user whose executable name, or full executable path,
// equals ExeName ignoring case. Processes of other users are never touched. Returns how
// many were signalled.
int KillProcessByName(const QString& ExeName);
