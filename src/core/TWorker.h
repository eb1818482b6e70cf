#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>

// The long-lived worker: one thread of its own that runs the work posted to it one piece at a
// time, in the order posted, and owns what that work needs (a database connection, a media
// player, a file kept open between pieces).
//
// Contract:
// - Work runs on the worker's thread only; whatever it makes there (a connection, a QObject
//   parented to Home()) is used there only and released there, as the thread stops: the
//   OnStop handler runs, then the children of Home() are deleted.
// - Run() hands a result back on the thread that owns the worker, and drops it when the
//   context that asked for it is gone by then; the job itself still runs, so it captures
//   values, never the context.
// - Destruction asks the work to stop (Stopping() turns true, for long work to check between
//   its steps), lets the work already posted run to its end, then stops the thread and waits
//   for it. Results not yet delivered are dropped.
class TWorker : public QObject
{
    Q_OBJECT

public:
    explicit TWorker(const QString& Name, QThread::Priority Priority = QThread::InheritPriority,
                     QObject* Parent = nullptr);
    ~TWorker() override;
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    // Runs on the worker's thread as it stops, after the last piece of work; set it before
    // posting work that makes what it releases.
    void SetOnStop(std::function<void()> Handler) { FOnStop = std::move(Handler); }

    void Post(std::function<void()> Work);

    // Job() runs on the worker's thread; Done(result) on this object's thread, unless Context
    // was destroyed first.
    template <class TJob, class TDone> void Run(QObject* Context, TJob Job, TDone Done)
    {
        Post([this, Guard = QPointer<QObject>(Context), Job = std::move(Job),
              Done = std::move(Done)]() mutable {
            auto Result = Job();
            QMetaObject::invokeMethod(
                this,
                [Guard, Done = std::move(Done), Result = std::move(Result)]() mutable {
                    if (Guard)
                        Done(std::move(Result));
                },
                Qt::QueuedConnection);
        });
    }

    // Lives on the worker's thread: the parent of objects made there, the context of their
    // connections and timers.
    QObject* Home() const { return FHome; }
    // True once the worker is being destroyed.
    bool Stopping() const { return FStopping; }

private:
    QThread FThread;
    QObject* FHome = nullptr;
    std::function<void()> FOnStop;
    std::atomic<bool> FStopping = false;
};
