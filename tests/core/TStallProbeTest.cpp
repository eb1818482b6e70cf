/*
 * Tests TStallProbe. It measures how long the event loop was kept from running and logs stalls
 * over its log threshold. Dispatches wrapped in Timed are also timed one at a time. A slow one is
 * recorded under its receiver's name and class and the event type, with count, longest and total;
 * time spent in a nested dispatch is charged to the inner receiver. StartIfAsked creates a probe
 * only when the Debug section enables it.
 */
#include "core/TStallProbe.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using quillon::test::TempDir;

namespace {

// Collects every message while Record is installed as the handler, so the tests can search for
// "stalled".
QStringList Logged;

void Record(QtMsgType, const QMessageLogContext&, const QString& Text)
{
    Logged << Text;
}

// Keeps the event loop from running, as a slow handler on the GUI thread would.
void Block(int Ms)
{
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < Ms)
        QThread::usleep(1000);
}

TEST(TStallProbe, MeasuresTheLongestStallAndLogsThoseOverItsThreshold)
{
    TStallProbe Probe;
    Probe.SetLogThresholdMs(50);
    // Gives the probe time to start before messages are captured.
    QTest::qWait(50);
    Logged.clear();
    const QtMessageHandler Previous = qInstallMessageHandler(Record);
    // 30 ms stays under the 50 ms threshold, so nothing may be logged.
    Block(30);
    QTest::qWait(30);
    const bool ShortOneLogged = !Logged.filter(QStringLiteral("stalled")).isEmpty();
    Block(150);
    QTest::qWait(30);
    qInstallMessageHandler(Previous);

    EXPECT_FALSE(ShortOneLogged);
    // The 150 ms block must show at least 120 ms, which leaves room for timer slack.
    EXPECT_GE(Probe.LongestStallMs(), 120);
    EXPECT_LT(Probe.LongestStallMs(), 1000);
    EXPECT_EQ(Logged.filter(QStringLiteral("stalled")).size(), 1)
        << Logged.join('\n').toStdString();
    Probe.ResetLongest();
    QTest::qWait(30);
    // After the reset, only the short wait is measured.
    EXPECT_LT(Probe.LongestStallMs(), 50);
}

// Blocks for a while when it gets a user event, then runs what it is given: a slow handler.
class TSlowReceiver : public QObject
{
public:
    TSlowReceiver(const QString& Name, int Ms, QObject* Parent = nullptr) : QObject(Parent), FMs(Ms)
    {
        setObjectName(Name);
    }
    std::function<void()> Then;

protected:
    // Only user events are slowed; everything else goes to the base class.
    bool event(QEvent* Event) override
    {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        Block(FMs);
        if (Then)
            Then();
        return true;
    }

private:
    int FMs;
};

// The dispatch as a timed application delivers it, inner deliveries timed too.
bool Deliver(TStallProbe& Probe, QObject* Receiver)
{
    QEvent Event(QEvent::User);
    // Timed runs the send and returns its result, timing it for the receiver and event.
    return Probe.Timed(Receiver, &Event,
                       [&] { return QCoreApplication::sendEvent(Receiver, &Event); });
}

TEST(TStallProbe, NamesTheInnermostSlowDispatchOnceAndNoFastOne)
{
    TStallProbe Probe;
    Probe.SetDispatchThresholdMs(30);
    QObject Window;
    Window.setObjectName(QStringLiteral("window"));
    // Inner blocks 60 ms and outer only 10 ms before delivering to inner. Outer's own time stays
    // under 30 ms, so only inner is charged.
    auto* Inner = new TSlowReceiver(QStringLiteral("inner"), 60, &Window);
    TSlowReceiver Outer(QStringLiteral("outer"), 10);
    Outer.Then = [&] { Deliver(Probe, Inner); };
    TSlowReceiver Fast(QStringLiteral("fast"), 5);
    // Deleted by its own handler, as a deferred delete does: still named afterwards.
    auto* Gone = new TSlowReceiver(QStringLiteral("gone"), 40);
    // The object deletes itself inside its own dispatch, so its name must already be taken before
    // delivery.
    Gone->Then = [Gone] { delete Gone; };

    EXPECT_TRUE(Deliver(Probe, &Outer));
    EXPECT_TRUE(Deliver(Probe, Inner));
    EXPECT_TRUE(Deliver(Probe, &Fast));
    EXPECT_TRUE(Deliver(Probe, Gone));

    // Inner is recorded twice, nested and direct, for at least 120 ms in all, and gone once for 40
    // ms; fast at 5 ms is left out. The argument caps how many are returned.
    const QList<TStallProbe::TSlowDispatch> Slow = Probe.SlowDispatches(10);
    ASSERT_EQ(Slow.size(), 2);
    // The receiver class reads as QObject here, since the test class declares no meta-object of
    // its own.
    EXPECT_TRUE(Slow[0].What.contains(QStringLiteral("\"inner\" in QObject")))
        << Slow[0].What.toStdString();
    EXPECT_TRUE(Slow[0].What.contains(QStringLiteral("User"))) << Slow[0].What.toStdString();
    EXPECT_EQ(Slow[0].Count, 2);
    EXPECT_GE(Slow[0].LongestMs, 60);
    EXPECT_GE(Slow[0].TotalMs, 120);
    EXPECT_TRUE(Slow[1].What.contains(QStringLiteral("\"gone\""))) << Slow[1].What.toStdString();
    EXPECT_EQ(Probe.SlowDispatches(1).size(), 1);

    Probe.ResetDispatches();
    EXPECT_TRUE(Probe.SlowDispatches(10).isEmpty());
    // A threshold of 0 switches the recording off.
    Probe.SetDispatchThresholdMs(0);
    Deliver(Probe, Inner);
    EXPECT_TRUE(Probe.SlowDispatches(10).isEmpty());
}

TEST(TStallProbe, StartsOnlyWhenTheUserAskedForIt)
{
    TempDir Dir;
    QObject Owner;
    Dir.write("TVOption.ini", "[Debug]\nLogStalls=0\n");
    // LogStalls=0 yields no probe; below, lower-case names with 1 start one.
    EXPECT_EQ(TStallProbe::StartIfAsked(TIniFile(Dir.file("TVOption.ini")), &Owner), nullptr);
    Dir.write("TVOption.ini", "[debug]\nlogstalls=1\n");
    EXPECT_NE(TStallProbe::StartIfAsked(TIniFile(Dir.file("TVOption.ini")), &Owner), nullptr);
}

} // namespace
