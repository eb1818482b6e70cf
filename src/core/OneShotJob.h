#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>

// The one-shot job: a single piece of work (decode a picture, count the rows of a file, read
// a folder) run on a pool thread, its result handed to Done on Context's thread.
//
// Contract:
// - Call from Context's thread. Job runs once on Pool; it owns nothing beyond the call and
//   captures values, or objects sure to outlive it: Context only when Context cannot go
//   before the job returns (an object that frees itself from Done).
// - Done runs on Context's thread from its event loop, never within the call, and only while
//   Context lives: a context destroyed before the job ends takes the delivery with it, and
//   the result is dropped.
// - A job cannot be cancelled; one whose answer nobody waits for any more runs to its end
//   unseen. Long work that must stop early belongs on a TWorker.
// A target using it links Qt6::Concurrent.
template <class TJob, class TDone>
void RunOneShotJob(QObject* Context, TJob Job, TDone Done,
                   QThreadPool* Pool = QThreadPool::globalInstance())
{
    using TResult = std::invoke_result_t<TJob&>;
    // The watcher is Context's child: its death disconnects the delivery under the future's
    // own lock, so no result can reach a context that is being destroyed.
    auto* Watcher = new QFutureWatcher<TResult>(Context);
    QObject::connect(Watcher, &QFutureWatcherBase::finished, Watcher,
                     [Watcher, Done = std::move(Done)]() mutable {
                         Watcher->deleteLater();
                         if constexpr (std::is_void_v<TResult>)
                             Done();
                         else
                             Done(Watcher->future().takeResult());
                     });
    Watcher->setFuture(QtConcurrent::run(Pool, std::move(Job)));
}
