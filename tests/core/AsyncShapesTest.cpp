/*
 * Checks the two ways work leaves the caller's thread: RunOneShotJob runs one function on another
 * thread and hands its result back on the context object's thread, and TWorker runs posted work in
 * order on its own thread. Both are expected to drop a result whose context was destroyed before
 * delivery. Destroying a TWorker is expected to let running and posted work finish, run its stop
 * hook, and destroy objects under its home object on the worker thread.
 */
#include "core/OneShotJob.h"
#include "core/TWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Upper bound for each wait, so a broken delivery fails the test instead of hanging it.
constexpr int WaitMs = 5000;

// Records the thread it is destroyed on, the way a connection or a player made on a worker
// must be released there.
class ThreadWitness : public QObject
{
public:
    // Writes the destroying thread through the caller's pointer, so the caller's variable must
    // outlive the witness.
    ThreadWitness(QObject* Parent, QThread** DiedOn) : QObject(Parent), FDiedOn(DiedOn) {}
    ~ThreadWitness() override { *FDiedOn = QThread::currentThread(); }

private:
    QThread** FDiedOn;
};

} // namespace

TEST(OneShotJobTest, DeliversTheResultOnTheContextsThreadOnlyWhileTheContextLives)
{
    QObject Context;
    QThread* RanOn = nullptr;
    QThread* DeliveredOn = nullptr;
    int Result = 0;
    RunOneShotJob(
        &Context,
        [&RanOn] {
            RanOn = QThread::currentThread();
            return 42;
        },
        [&](int Value) {
            DeliveredOn = QThread::currentThread();
            Result = Value;
        });
    // Polled while events are processed, since the result comes back through this thread's event
    // loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Result != 0; }, WaitMs));
    EXPECT_EQ(Result, 42);
    EXPECT_NE(RanOn, QThread::currentThread());
    EXPECT_EQ(DeliveredOn, QThread::currentThread());

    // The context dies while the job runs; the job ends afterwards and nothing is delivered.
    auto Gone = std::make_unique<QObject>();
    // The job's copies of these shared pointers keep the semaphores alive for as long as the job
    // runs.
    auto Release = std::make_shared<QSemaphore>();
    auto Ended = std::make_shared<QSemaphore>();
    bool Delivered = false;
    RunOneShotJob(
        Gone.get(),
        [Release, Ended] {
            Release->acquire();
            Ended->release();
            return QStringLiteral("late");
        },
        [&Delivered](const QString&) { Delivered = true; });
    // The context is destroyed while the job is still blocked on Release, so its result can only
    // appear after the context is gone.
    Gone.reset();
    Release->release();
    // Ended shows the job returned; the short wait and the event pass give any queued delivery its
    // chance to run.
    ASSERT_TRUE(Ended->tryAcquire(1, WaitMs));
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Delivered);
}

TEST(TWorkerTest, RunsWorkInOrderOnItsOwnThreadAndDropsResultsForContextsThatAreGone)
{
    TWorker Worker(QStringLiteral("test worker"));
    QList<int> Order;
    QThread* RanOn = nullptr;
    for (int Step = 1; Step <= 5; ++Step)
        Worker.Post([&Order, &RanOn, Step] {
            RanOn = QThread::currentThread();
            Order << Step; // touched only on the worker's one thread
        });
    int Delivered = 0;
    QThread* DeliveredOn = nullptr;
    // Run is queued after the five posts; since work runs in order, its delivery means all five
    // have finished and Order can be read here.
    Worker.Run(
        &Worker, [] { return 7; },
        [&](int Value) {
            Delivered = Value;
            DeliveredOn = QThread::currentThread();
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Delivered != 0; }, WaitMs));
    EXPECT_EQ(Order, (QList<int>{1, 2, 3, 4, 5})) << "work runs one piece at a time, in order";
    EXPECT_NE(RanOn, QThread::currentThread());
    EXPECT_EQ(DeliveredOn, QThread::currentThread());

    auto Gone = std::make_unique<QObject>();
    auto Release = std::make_shared<QSemaphore>();
    bool Late = false;
    // This job blocks until Release, and its context is destroyed before it returns.
    Worker.Run(
        Gone.get(),
        [Release] {
            Release->acquire();
            return 1;
        },
        [&Late](int) { Late = true; });
    bool After = false;
    // Queued behind the blocked job, so After turning true shows that job has returned and its
    // result has had its chance to arrive.
    Worker.Run(
        &Worker, [] { return 2; }, [&After](int) { After = true; });
    Gone.reset();
    Release->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return After; }, WaitMs));
    EXPECT_FALSE(Late) << "a result for a context that is gone is dropped";
}

TEST(TWorkerTest, StoppingFinishesPostedWorkThenReleasesWhatWasMadeOnTheThread)
{
    QThread* WorkerThread = nullptr;
    QThread* WitnessDiedOn = nullptr;
    QThread* StopRanOn = nullptr;
    bool SawStopping = false;
    QList<int> Finished;
    {
        TWorker Worker(QStringLiteral("test worker"));
        Worker.SetOnStop([&] { StopRanOn = QThread::currentThread(); });
        Worker.Post([&] {
            WorkerThread = QThread::currentThread();
            // Parented to the worker's home object, so it is destroyed along with that object.
            new ThreadWitness(Worker.Home(), &WitnessDiedOn);
            // Long work checks between its steps; this one is still running when the
            // destruction begins.
            QDeadlineTimer Deadline(WaitMs);
            // Spins until the worker's destruction starts stopping it; the deadline keeps a broken
            // Stopping from hanging the test.
            while (!Worker.Stopping() && !Deadline.hasExpired())
                QThread::yieldCurrentThread();
            SawStopping = Worker.Stopping();
            Finished << 1;
        });
        Worker.Post([&Finished] { Finished << 2; });
    }
    EXPECT_TRUE(SawStopping);
    EXPECT_EQ(Finished, (QList<int>{1, 2})) << "work posted before destruction still runs";
    ASSERT_NE(WorkerThread, nullptr);
    EXPECT_EQ(WitnessDiedOn, WorkerThread);
    EXPECT_EQ(StopRanOn, WorkerThread);
}
