#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class TIniFile;

// Measures how long the event loop of the thread it lives on was kept from running: a timer
// that should fire every IntervalMs, and each firing's lateness is a stall. Stalls over the
// log threshold are written to the debug output with their length, so a user who reports a
// frozen window can switch it on ([Debug] LogStalls in TVOption.ini) and send the lines.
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
    // Stalls longer than this many ms are logged; 0 logs none.
    void SetLogThresholdMs(int Value) { FLogThresholdMs = Value; }

    // A probe on the calling thread that logs stalls over DefaultLogThresholdMs when
    // [Debug] LogStalls is on in Ini; null when it is off.
    static TStallProbe* StartIfAsked(const TIniFile& Ini, QObject* Parent);

private:
    void Tick();

    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLastMs = 0;
    qint64 FLongest = 0;
    int FLogThresholdMs = 0;
};
