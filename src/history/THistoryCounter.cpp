#include "THistoryCounter.h"

#include "THistoryConnection.h"
#include "THistoryQuery.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace {

void Count(QPromise<THistoryCounter::TResult>& Promise, const QString& File,
           const THistoryView& View)
{
    if (Promise.isCanceled())
        return;
    THistoryCounter::TResult result;
    THistoryConnection connection;
    if (connection.Open(File, &result.Error)) {
        QSqlDatabase db = connection.Database();
        // One read transaction, so every bookmark comes from the same state of the file.
        db.transaction();
        std::vector<THistoryKey> bookmarks;
        int count = 0;
        if (BookmarkHistoryView(db, View, THistoryPager::BlockRows, bookmarks, count, &result.Error,
                                [&] { return Promise.isCanceled(); }))
            result.Pager = THistoryPager(View, std::move(bookmarks), count);
        db.commit();
    }
    Promise.addResult(std::move(result));
}

} // namespace

THistoryCounter::~THistoryCounter()
{
    Cancel();
}

void THistoryCounter::Start(const QString& File, const THistoryView& View)
{
    Cancel();
    FWatcher = std::make_unique<QFutureWatcher<TResult>>();
    QFutureWatcher<TResult>* watcher = FWatcher.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != FWatcher.get() || watcher->isCanceled() ||
            watcher->future().resultCount() == 0)
            return;
        const TResult result = watcher->result();
        FWatcher.release()->deleteLater(); // it is still delivering this signal
        Q_EMIT Counted(result.Pager, result.Error);
    });
    watcher->setFuture(QtConcurrent::run(Count, File, View));
}

void THistoryCounter::Cancel()
{
    if (!FWatcher)
        return;
    FWatcher->disconnect(this);
    FWatcher->cancel();
    FWatcher->waitForFinished();
    FWatcher.reset();
}
