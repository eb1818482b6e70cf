#pragma once

#include "format/ReceivedHtml.h"
#include "history/THistoryRow.h"

#include <QStringList>
#include <vector>

// The entries of one history page as the viewer writes them: a page comes newest first, the
// screen shows it oldest first, each row as a history line of its nickname, content, font and
// time. The content goes through the received-HTML cleaner again, as rows saved before the
// cleaner existed hold whatever the sender wrote.
QStringList HistoryPageEntries(const std::vector<THistoryRow>& Page,
                               const TReceivedHtmlPolicy& Policy);
