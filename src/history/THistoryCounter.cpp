#include "THistoryCounter.h"

#include "THistoryConnection.h"
#include "THistoryQuery.h"

namespace {

struct TCount
{
    THistoryPager Pager;
    QString Error;
};

TCount Count(const QString& File, const THistoryView& View, const std::atomic<bool>& Stop)
{
    TCount result;
    if (Stop)
        return result;
    THistoryConnection connection;
    if (connection.Open(File, &result.Error)) {
        QSqlDatabase db = connection.Database();
        // One read transaction, so every bookmark comes from the same state of the file.
        db.transaction();
        std::vector<THistoryKey> bookmarks;
        int count = 0;
        if (BookmarkHistoryView(db, View, THistoryPager::BlockRows, bookmarks, count, &result.Error,
                                [&] { return Stop.load(); }))
            result.Pager = THistoryPager(View, std::move(bookmarks), count);
        db.commit();
    }
    return result;
}

} // namespace

THistoryCounter::THistoryCounter(QObject* Parent)
    : QObject(Parent), FWorker(QStringLiteral("history count"))
{}

// The worker goes after this body: it waits for a count told to stop here.
THistoryCounter::~THistoryCounter()
{
    Cancel();
}

void THistoryCounter::Start(const QString& File, const THistoryView& View)
{
    Cancel();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    FStop = stop;
    FWorker.Run(
        this, [File, View, stop] { return Count(File, View, *stop); },
        [this, stop](TCount Result) {
            if (stop != FStop) // cancelled, or a newer count replaced this one
                return;
            FStop.reset();
            Q_EMIT Counted(Result.Pager, Result.Error);
        });
}

void THistoryCounter::Cancel()
{
    if (!FStop)
        return;
    *FStop = true;
    FStop.reset();
}
