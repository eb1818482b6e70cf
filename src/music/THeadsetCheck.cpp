/*
 * Runs a headset check in two stages: StartRecording captures the microphone into memory for a set
 * time, and StartPlayback sends that recording to the output, both reporting the level through
 * LevelChanged. Each start calls Release first, so one stage runs at a time. One single-shot timer
 * is each stage's deadline and a 50 ms timer drives the playback level; the recording survives
 * Release so playback can follow.
 */
#include "music/THeadsetCheck.h"

#include "music/AudioLevel.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>

namespace {

// What a voice check needs and every input offers: 16-bit mono at 16 kHz, else the
// device's own choice.
QAudioFormat ChooseFormat(const QAudioDevice& Input)
{
    QAudioFormat Format;
    Format.setSampleRate(16000);
    Format.setChannelCount(1);
    Format.setSampleFormat(QAudioFormat::Int16);
    // A null device keeps the 16 kHz format; a device that rejects it gets its preferred format,
    // which the level and duration sums below then follow.
    if (Input.isNull() || Input.isFormatSupported(Format))
        return Format;
    return Input.preferredFormat();
}

constexpr int LevelTickMs = 50;

} // namespace

THeadsetCheck::THeadsetCheck(const QAudioDevice& Input, const QAudioDevice& Output, QObject* Parent)
    : QObject(Parent), FInput(Input), FOutput(Output), FFormat(ChooseFormat(Input))
{
    FStepTimer.setSingleShot(true);
    FLevelTimer.setInterval(LevelTickMs);
    connect(&FLevelTimer, &QTimer::timeout, this, &THeadsetCheck::OnPlaybackTick);
}

THeadsetCheck::~THeadsetCheck()
{
    Release();
}

THeadsetCheck* THeadsetCheck::WithDefaultDevices(QObject* Parent)
{
    return new THeadsetCheck(QMediaDevices::defaultAudioInput(),
                             QMediaDevices::defaultAudioOutput(), Parent);
}

void THeadsetCheck::Release()
{
    FStepTimer.stop();
    // Each start connects its own handler to the same step timer, so the old one must be dropped
    // here or a later timeout would run both.
    FStepTimer.disconnect(this);
    FLevelTimer.stop();
    if (FSource) {
        FSource->disconnect(this);
        FSource->stop();
        delete FSource;
        FSource = nullptr;
        FInputStream = nullptr;
    }
    if (FSink) {
        FSink->disconnect(this);
        FSink->stop();
        delete FSink;
        FSink = nullptr;
    }
    FPlayBuffer.close();
    FState = TState::Idle;
}

void THeadsetCheck::Fail(const QString& Reason)
{
    Release();
    Q_EMIT LevelChanged(0);
    Q_EMIT Failed(Reason);
}

bool THeadsetCheck::StartRecording(int Ms)
{
    Release();
    FRecorded.clear();
    if (!HasInput()) {
        Fail(QStringLiteral("没有找到麦克风设备。"));
        return false;
    }
    FSource = new QAudioSource(FInput, FFormat, this);
    FInputStream = FSource->start();
    if (!FInputStream || FSource->error() != QAudio::NoError) {
        Fail(QStringLiteral("麦克风无法打开，请检查是否被其他程序占用。"));
        return false;
    }
    FState = TState::Recording;
    connect(FInputStream, &QIODevice::readyRead, this, &THeadsetCheck::ReadInput);
    connect(&FStepTimer, &QTimer::timeout, this, &THeadsetCheck::FinishRecording);
    FStepTimer.start(Ms);
    return true;
}

void THeadsetCheck::ReadInput()
{
    if (!FInputStream)
        return;
    const QByteArray Chunk = FInputStream->readAll();
    FRecorded += Chunk;
    Q_EMIT LevelChanged(AudioPeakLevel(Chunk, FFormat));
}

void THeadsetCheck::FinishRecording()
{
    // Data still buffered in the source is read before Release deletes it; Release also nulls the
    // stream, so any later read returns at once.
    ReadInput();
    Release();
    Q_EMIT LevelChanged(0);
    if (FRecorded.isEmpty()) {
        Q_EMIT Failed(QStringLiteral("没有录到声音，请检查麦克风是否插好。"));
        return;
    }
    Q_EMIT RecordingFinished();
}

bool THeadsetCheck::StartPlayback()
{
    Release();
    if (FRecorded.isEmpty()) {
        Fail(QStringLiteral("请先录音。"));
        return false;
    }
    if (!HasOutput()) {
        Fail(QStringLiteral("没有找到耳机或扬声器设备。"));
        return false;
    }
    FSink = new QAudioSink(FOutput, FFormat, this);
    FPlayBuffer.setData(FRecorded);
    FPlayBuffer.open(QIODevice::ReadOnly);
    FSink->start(&FPlayBuffer);
    if (FSink->error() != QAudio::NoError) {
        Fail(QStringLiteral("耳机或扬声器无法打开，请检查是否被其他程序占用。"));
        return false;
    }
    FState = TState::Playing;
    connect(FSink, &QAudioSink::stateChanged, this, [this](QAudio::State State) {
        // Idle with unread data left is an underrun and is waited out; only idle at the end of the
        // buffer counts as a finished playback.
        if (State == QAudio::IdleState && FPlayBuffer.atEnd()) {
            Release();
            Q_EMIT LevelChanged(0);
            Q_EMIT PlaybackFinished();
        } else if (State == QAudio::StoppedState && FSink && FSink->error() != QAudio::NoError) {
            Fail(QStringLiteral("播放中断，请检查耳机或扬声器。"));
        }
    });
    // Example with the 16 kHz mono 16-bit format: 64,000 bytes last 2,000 ms, so playback fails
    // unless it ends within 2,000 ms plus FGraceMs.
    const qint64 LengthMs = FFormat.durationForBytes(qint32(FRecorded.size())) / 1000;
    connect(&FStepTimer, &QTimer::timeout, this,
            [this] { Fail(QStringLiteral("播放没有完成，请检查耳机或扬声器。")); });
    FStepTimer.start(int(LengthMs) + FGraceMs);
    FLevelTimer.start();
    return true;
}

void THeadsetCheck::OnPlaybackTick()
{
    if (!FSink)
        return;
    // The stretch the device is playing now, as near as its position tells.
    const qint64 PlayedBytes = FFormat.bytesForDuration(FSink->processedUSecs());
    const qint64 Span = FFormat.bytesForDuration(LevelTickMs * 1000);
    // With the 16 kHz mono 16-bit format each tick looks at 1,600 bytes from the played position;
    // From is clamped and the length cut so the slice stays inside the recording, and past the end
    // it is empty and reads as 0.
    const qint64 From = std::clamp<qint64>(PlayedBytes, 0, FRecorded.size());
    Q_EMIT LevelChanged(AudioPeakLevel(
        QByteArrayView(FRecorded).sliced(From, std::min(Span, FRecorded.size() - From)), FFormat));
}

void THeadsetCheck::Stop()
{
    const bool WasRecording = FState == TState::Recording;
    // Stopping a recording keeps what was caught and ends with RecordingFinished or Failed;
    // stopping playback or an idle check just releases, with no finished signal.
    if (WasRecording) {
        FinishRecording();
        return;
    }
    Release();
    Q_EMIT LevelChanged(0);
}
