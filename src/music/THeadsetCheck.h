#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QTimer>

class QAudioSink;
class QAudioSource;

// The microphone and headset check: records a few seconds from an input device, reporting the
// level as it goes, and plays them back on an output device. Every step ends by itself, with
// a finished or a failed signal, even when a device never delivers: nothing waits on sound
// hardware for ever.
class THeadsetCheck : public QObject
{
    Q_OBJECT

public:
    enum class TState
    {
        Idle,
        Recording,
        Playing
    };

    // Null devices mean there is none of that kind.
    THeadsetCheck(const QAudioDevice& Input, const QAudioDevice& Output, QObject* Parent = nullptr);
    ~THeadsetCheck() override;
    // The system's default devices.
    static THeadsetCheck* WithDefaultDevices(QObject* Parent = nullptr);

    bool HasInput() const { return !FInput.isNull(); }
    bool HasOutput() const { return !FOutput.isNull(); }
    QString InputName() const { return FInput.description(); }
    QString OutputName() const { return FOutput.description(); }
    TState State() const { return FState; }
    QByteArray Recorded() const { return FRecorded; }
    QAudioFormat Format() const { return FFormat; }
    // How long a step may overrun its length before it is given up.
    void SetGrace(int Ms) { FGraceMs = Ms; }

    // False when there is no input or it would not open (Failed tells why).
    bool StartRecording(int Ms);
    // False when nothing was recorded, there is no output or it would not open.
    bool StartPlayback();
    void Stop();

Q_SIGNALS:
    void LevelChanged(double Level);
    void RecordingFinished();
    void PlaybackFinished();
    void Failed(const QString& Reason);

private:
    void ReadInput();
    void FinishRecording();
    void OnPlaybackTick();
    void Fail(const QString& Reason);
    void Release();

    QAudioDevice FInput;
    QAudioDevice FOutput;
    QAudioFormat FFormat;
    QAudioSource* FSource = nullptr;
    QAudioSink* FSink = nullptr;
    QIODevice* FInputStream = nullptr;
    QBuffer FPlayBuffer;
    QByteArray FRecorded;
    QTimer FStepTimer;  // the end of the recording, or the give-up time of playback
    QTimer FLevelTimer; // the level during playback
    TState FState = TState::Idle;
    int FGraceMs = 3000;
};
