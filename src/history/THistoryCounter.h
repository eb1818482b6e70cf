#pragma once

#include "THistoryPager.h"
#include "THistoryView.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <memory>

// Counts and bookmarks one view of a history file on a worker thread, over a connection the
// worker opens for itself, so a view of a million rows never holds up the window that shows
// it. The result comes back as Counted on the thread that called Start.
class THistoryCounter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Abandons a count still running and waits the moment it takes to stop.
    ~THistoryCounter() override;

    // Counts View in File. A count started earlier is abandoned and reports nothing.
    void Start(const QString& File, const THistoryView& View);
    // Abandons the running count, if any; it reports nothing.
    void Cancel();
    bool IsRunning() const { return FWatcher != nullptr; }

Q_SIGNALS:
    // The counted view, or an empty pager and the reason it could not be counted.
    void Counted(const THistoryPager& Pager, const QString& Error);

public:
    struct TResult
    {
        THistoryPager Pager;
        QString Error;
    };

private:
    std::unique_ptr<QFutureWatcher<TResult>> FWatcher;
};
