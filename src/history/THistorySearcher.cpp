#include "THistorySearcher.h"

#include "THistoryConnection.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

THistorySearcher::TOutcome Search(const QString& File, const QString& Needle, int Limit)
{
    THistorySearcher::TOutcome outcome;
    THistoryConnection connection;
    if (connection.Open(File, &outcome.Error)) {
        QSqlDatabase db = connection.Database();
        THistorySearch::Run(db, Needle, Limit, outcome.Result, &outcome.Error);
    }
    return outcome;
}

} // namespace

THistorySearcher::~THistorySearcher()
{
    Cancel();
}

void THistorySearcher::Start(const QString& File, const QString& Needle, int Limit)
{
    Cancel();
    FWatcher = std::make_unique<QFutureWatcher<TOutcome>>();
    QFutureWatcher<TOutcome>* watcher = FWatcher.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != FWatcher.get() || watcher->future().resultCount() == 0)
            return;
        const TOutcome outcome = watcher->result();
        FWatcher.release()->deleteLater(); // it is still delivering this signal
        Q_EMIT Found(outcome.Result, outcome.Error);
    });
    watcher->setFuture(QtConcurrent::run(Search, File, Needle, Limit));
}

// A search cannot be stopped half way; waiting for it keeps its connection from outliving the
// window, and it is short.
void THistorySearcher::Cancel()
{
    if (!FWatcher)
        return;
    FWatcher->disconnect(this);
    FWatcher->waitForFinished();
    FWatcher.reset();
}
