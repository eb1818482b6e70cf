/*
 * Times the event loop in two ways. A precise timer's late firings are stalls, and begin/end
 * brackets around each dispatch record those over a threshold, both measured on one elapsed clock.
 * BeginDispatch pushes a flag and EndDispatch pops it, so calls must nest in strict pairs, as
 * Timed makes them.
 */
#include "core/TStallProbe.h"

#include "core/DebugOutput.h"
#include "core/TIniFile.h"

#include <QMetaEnum>
#include <algorithm>

TStallProbe::TStallProbe(QObject* Parent, int IntervalMs) : QObject(Parent)
{
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(qMax(IntervalMs, 1));
    connect(&FTimer, &QTimer::timeout, this, &TStallProbe::Tick);
    FClock.start();
    FTimer.start();
}

void TStallProbe::Tick()
{
    const qint64 Now = FClock.elapsed();
    // This is the lateness beyond one interval. With a 10 ms interval, ticks at 100 and 135 ms
    // give a 25 ms stall; an on-time or early tick gives zero or less and is ignored.
    const qint64 Stall = Now - FLastMs - FTimer.interval();
    FLastMs = Now;
    if (Stall <= 0)
        return;
    FLongest = qMax(FLongest, Stall);
    if (FLogThresholdMs > 0 && Stall > FLogThresholdMs)
        DebugOutput(QStringLiteral("event loop stalled for %1 ms").arg(Stall));
}

TStallProbe::TDispatchFrame TStallProbe::BeginDispatch(const QObject* Receiver, const QEvent* Event)
{
    TDispatchFrame Frame;
    // Class names come from static meta-object data, so these pointers stay usable after the
    // receiver is deleted.
    Frame.Class = Receiver->metaObject()->className();
    if (const QObject* Parent = Receiver->parent())
        Frame.ParentClass = Parent->metaObject()->className();
    Frame.Name = Receiver->objectName();
    Frame.Type = Event->type();
    FSlowInside.push_back(false);
    Frame.StartNs = FClock.nsecsElapsed();
    return Frame;
}

void TStallProbe::EndDispatch(const TDispatchFrame& Frame)
{
    // Nanoseconds become whole milliseconds by truncation: 50.9 ms counts as 50 and is not over a
    // 50 ms threshold.
    const qint64 Ms = (FClock.nsecsElapsed() - Frame.StartNs) / 1000000;
    const bool SlowInside = !FSlowInside.empty() && FSlowInside.back();
    if (!FSlowInside.empty())
        FSlowInside.pop_back();
    if (Ms <= FDispatchThresholdMs)
        return;
    // Marks the enclosing dispatch, so it is not counted for time that this slower inner one
    // already explains.
    if (!FSlowInside.empty())
        FSlowInside.back() = true;
    if (SlowInside)
        return; // the slow one inside was counted
    const char* Type = QMetaEnum::fromType<QEvent::Type>().valueToKey(Frame.Type);
    const QString What =
        QStringLiteral("%1%2%3 %4")
            .arg(QLatin1String(Frame.Class),
                 Frame.Name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(Frame.Name),
                 Frame.ParentClass ? QStringLiteral(" in %1").arg(QLatin1String(Frame.ParentClass))
                                   : QString(),
                 Type ? QLatin1String(Type) : QString::number(int(Frame.Type)));
    TSlowDispatch& Slow = FSlow[What];
    Slow.What = What;
    ++Slow.Count;
    Slow.LongestMs = qMax(Slow.LongestMs, Ms);
    Slow.TotalMs += Ms;
    if (FLogThresholdMs > 0 && Ms > FLogThresholdMs)
        DebugOutput(QStringLiteral("slow dispatch of %1 ms: %2").arg(Ms).arg(What));
}

QList<TStallProbe::TSlowDispatch> TStallProbe::SlowDispatches(int Top) const
{
    QList<TSlowDispatch> All = FSlow.values();
    std::sort(All.begin(), All.end(), [](const TSlowDispatch& A, const TSlowDispatch& B) {
        // Ties on the longest time are ordered by name, so the list does not depend on the hash's
        // order.
        return A.LongestMs != B.LongestMs ? A.LongestMs > B.LongestMs : A.What < B.What;
    });
    if (All.size() > Top)
        All.resize(Top);
    return All;
}

TStallProbe* TStallProbe::StartIfAsked(const TIniFile& Ini, QObject* Parent)
{
    if (!Ini.ReadBool(QStringLiteral("Debug"), QStringLiteral("LogStalls"), false))
        return nullptr;
    auto* Probe = new TStallProbe(Parent);
    Probe->SetLogThresholdMs(DefaultLogThresholdMs);
    Probe->SetDispatchThresholdMs(DefaultLogThresholdMs);
    return Probe;
}
