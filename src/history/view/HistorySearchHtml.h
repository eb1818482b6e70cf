#pragma once

#include "history/THistorySearch.h"

#include <QString>
#include <QStringList>
#include <vector>

// Text with every occurrence of Needle (letters compared without regard to case) marked, all of
// it escaped: the result is safe to show whatever the text or the needle hold.
QString HighlightSearchHits(const QString& Text, const QString& Needle);

// The entries of one page of hits as the viewer writes them, oldest first like a history page:
// who, when and where (Me names the other party of a talk), then the text with the hits marked.
QStringList HistorySearchEntries(const std::vector<THistoryHit>& Page, const QString& Needle,
                                 const QString& Me);
