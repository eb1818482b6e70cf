#include "core/TStallProbe.h"

#include "core/DebugOutput.h"
#include "core/TIniFile.h"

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
    const qint64 Stall = Now - FLastMs - FTimer.interval();
    FLastMs = Now;
    if (Stall <= 0)
        return;
    FLongest = qMax(FLongest, Stall);
    if (FLogThresholdMs > 0 && Stall > FLogThresholdMs)
        DebugOutput(QStringLiteral("event loop stalled for %1 ms").arg(Stall));
}

TStallProbe* TStallProbe::StartIfAsked(const TIniFile& Ini, QObject* Parent)
{
    if (!Ini.ReadBool(QStringLiteral("Debug"), QStringLiteral("LogStalls"), false))
        return nullptr;
    auto* Probe = new TStallProbe(Parent);
    Probe->SetLogThresholdMs(DefaultLogThresholdMs);
    return Probe;
}
