#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace quillon::test {

// A PulseAudio server of the test's own with one null sink (and a null source, "quillon_null_source"), so real playback runs on a machine
// without sound hardware. It lives in a private runtime folder, is made the process's audio
// server (PULSE_SERVER) for as long as this object lives, and is stopped with it. Create it
// before the first audio object of the process: the audio layer picks its server once.
class NullAudioSink
{
public:
    NullAudioSink();
    ~NullAudioSink();
    NullAudioSink(const NullAudioSink&) = delete;
    NullAudioSink& operator=(const NullAudioSink&) = delete;

    bool Started() const { return FReason.isEmpty(); }
    // Why there is no sink (for a skipped test); empty when it runs.
    QString Reason() const { return FReason; }

private:
    QTemporaryDir FRuntime;
    QProcess FServer;
    QString FReason;
    QByteArray FOldServer;
    QByteArray FOldRuntime;
};

} // namespace quillon::test
