#pragma once

#include "THistorySearch.h"

#include <QObject>
#include <QString>

// Runs a history search as a one-shot job over a connection of its own, so a search that
// matches much of a large file never holds up the window. The result comes back as Found on
// the thread that called Start.
class THistorySearcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Searches File. A search started earlier is abandoned and reports nothing.
    void Start(const QString& File, const QString& Needle, int Limit);
    // Abandons the running search, if any; it reports nothing. A search cannot be stopped half
    // way: it is short, and runs to its end unseen.
    void Cancel();
    bool IsRunning() const { return FRunning != 0; }

Q_SIGNALS:
    void Found(const THistorySearchResult& Result, const QString& Error);

private:
    quint64 FTicket = 0;  // of the newest search
    quint64 FRunning = 0; // the ticket of the search whose result is awaited; 0 when none
};
