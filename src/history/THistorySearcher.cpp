/*
 * Runs one history search at a time on a one-shot job with a connection of its own, and hands the
 * result back through Found. Each Start takes a new ticket and marks it as the one awaited. A
 * finished job reports only while its ticket is still awaited, so Cancel or a later Start silences
 * earlier searches.
 */
#include "THistorySearcher.h"

#include "THistoryConnection.h"
#include "core/OneShotJob.h"

namespace {

struct TOutcome
{
    THistorySearchResult Result;
    QString Error;
};

TOutcome Search(const QString& File, const QString& Needle, int Limit)
{
    TOutcome outcome;
    THistoryConnection connection;
    // When opening fails, Result stays empty and Error holds the reason; Run is only reached on an
    // open connection.
    if (connection.Open(File, &outcome.Error)) {
        QSqlDatabase db = connection.Database();
        THistorySearch::Run(db, Needle, Limit, outcome.Result, &outcome.Error);
    }
    return outcome;
}

} // namespace

void THistorySearcher::Start(const QString& File, const QString& Needle, int Limit)
{
    const quint64 ticket = ++FTicket;
    FRunning = ticket;
    RunOneShotJob(
        this, [File, Needle, Limit] { return Search(File, Needle, Limit); },
        [this, ticket](TOutcome Outcome) {
            if (ticket != FRunning) // cancelled, or a newer search replaced this one
                return;
            FRunning = 0;
            Q_EMIT Found(Outcome.Result, Outcome.Error);
        });
}

void THistorySearcher::Cancel()
{
    FRunning = 0;
}
