#pragma once

#include "history/THistoryRow.h"

#include <QStringList>
#include <vector>

// The entries of one history page as the viewer writes them: a page comes newest first, the
// screen shows it oldest first, each row as a history line of its nickname, content, font and
// time.
QStringList HistoryPageEntries(const std::vector<THistoryRow>& Page);
