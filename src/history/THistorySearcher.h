#pragma once

#include "THistorySearch.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <memory>

// Runs a history search on a worker thread over a connection of its own, so a search that
// matches much of a large file never holds up the window. The result comes back as Found on
// the thread that called Start.
class THistorySearcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~THistorySearcher() override;

    // Searches File. A search started earlier is abandoned and reports nothing.
    void Start(const QString& File, const QString& Needle, int Limit);
    void Cancel();
    bool IsRunning() const { return FWatcher != nullptr; }

Q_SIGNALS:
    void Found(const THistorySearchResult& Result, const QString& Error);

public:
    struct TOutcome
    {
        THistorySearchResult Result;
        QString Error;
    };

private:
    std::unique_ptr<QFutureWatcher<TOutcome>> FWatcher;
};
