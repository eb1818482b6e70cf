#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <vector>

class TIniFile;

// Measures how long the event loop of the thread it lives on was kept from running: a timer
// that should fire every IntervalMs, and each firing's lateness is a stall. Stalls over the
// log threshold are written to the debug output with their length, so a user who reports a
// frozen window can switch it on ([Debug] LogStalls in TVOption.ini) and send the lines.
//
// A length alone does not say what to fix. Run under a TTimedApplication, the probe also sees
// every dispatch of its thread and keeps those over the dispatch threshold by what ran: the
// receiver's class, object name and parent's class, and the event type. Only the innermost
// slow dispatch is counted, so a slow slot is named rather than the event loop that called it.
class TStallProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultIntervalMs = 10;
    static constexpr int DefaultLogThresholdMs = 50;

    explicit TStallProbe(QObject* Parent = nullptr, int IntervalMs = DefaultIntervalMs);

    // The longest stall since the start or the last ResetLongest().
    qint64 LongestStallMs() const { return FLongest; }
    void ResetLongest() { FLongest = 0; }
    // Stalls longer than this many ms are logged; 0 logs none. Slow dispatches are logged
    // over the same threshold.
    void SetLogThresholdMs(int Value) { FLogThresholdMs = Value; }

    // Dispatches longer than this many ms are kept; 0 (the default) keeps none.
    void SetDispatchThresholdMs(int Value) { FDispatchThresholdMs = Value; }
    struct TSlowDispatch
    {
        QString What;
        int Count = 0;
        qint64 LongestMs = 0;
        qint64 TotalMs = 0;
    };
    // The slow dispatches since the start or the last ResetDispatches(), longest first; at
    // most Top of them.
    QList<TSlowDispatch> SlowDispatches(int Top) const;
    void ResetDispatches() { FSlow.clear(); }

    // Runs Dispatch, the delivery of Event to Receiver, timed when this thread's dispatches
    // are timed.
    template <typename F> bool Timed(QObject* Receiver, QEvent* Event, F&& Dispatch)
    {
        if (FDispatchThresholdMs <= 0 || QThread::currentThread() != thread())
            return Dispatch();
        const TDispatchFrame Frame = BeginDispatch(Receiver, Event);
        const bool Done = Dispatch();
        EndDispatch(Frame);
        return Done;
    }

    // A probe on the calling thread that logs stalls and slow dispatches over
    // DefaultLogThresholdMs when [Debug] LogStalls is on in Ini; null when it is off.
    static TStallProbe* StartIfAsked(const TIniFile& Ini, QObject* Parent);

private:
    // What a timed dispatch was is taken before it runs: the receiver may be gone after it (a
    // deferred delete).
    struct TDispatchFrame
    {
        const char* Class = nullptr;
        const char* ParentClass = nullptr;
        QString Name;
        QEvent::Type Type = QEvent::None;
        qint64 StartNs = 0;
    };
    TDispatchFrame BeginDispatch(const QObject* Receiver, const QEvent* Event);
    void EndDispatch(const TDispatchFrame& Frame);
    void Tick();

    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLastMs = 0;
    qint64 FLongest = 0;
    int FLogThresholdMs = 0;
    int FDispatchThresholdMs = 0;
    std::vector<bool> FSlowInside; // per open dispatch: a slow one ran inside it
    QHash<QString, TSlowDispatch> FSlow;
};

// An application whose dispatches on the probe's thread are timed by the probe, when one is
// set: App is QCoreApplication, QGuiApplication or QApplication.
template <typename App> class TTimedApplication : public App
{
public:
    using App::App;

    void SetStallProbe(TStallProbe* Probe) { FProbe = Probe; }

    bool notify(QObject* Receiver, QEvent* Event) override
    {
        if (!FProbe)
            return App::notify(Receiver, Event);
        return FProbe->Timed(Receiver, Event, [&] { return App::notify(Receiver, Event); });
    }

private:
    TStallProbe* FProbe = nullptr;
};
