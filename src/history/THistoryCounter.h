#pragma once

#include "THistoryPager.h"
#include "THistoryView.h"
#include "core/TWorker.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

// Counts and bookmarks one view of a history file on a worker thread of its own, over a
// connection the worker opens for itself, so a view of a million rows never holds up the
// window that shows it. The result comes back as Counted on the thread that called Start.
class THistoryCounter : public QObject
{
    Q_OBJECT

public:
    explicit THistoryCounter(QObject* Parent = nullptr);
    // Abandons a count still running and waits the moment it takes to stop.
    ~THistoryCounter() override;

    // Counts View in File. A count started earlier is abandoned and reports nothing.
    void Start(const QString& File, const THistoryView& View);
    // Abandons the running count, if any; it reports nothing and stops at its next block.
    void Cancel();
    bool IsRunning() const { return FStop != nullptr; }

Q_SIGNALS:
    // The counted view, or an empty pager and the reason it could not be counted.
    void Counted(const THistoryPager& Pager, const QString& Error);

private:
    // The running count's stop flag, shared with it; null when no count runs.
    std::shared_ptr<std::atomic<bool>> FStop;
    TWorker FWorker;
};
