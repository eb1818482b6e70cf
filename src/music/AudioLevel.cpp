/*
 * Finds the loudest sample in raw PCM by reading every sample of each whole frame as a magnitude
 * from 0 to 1.
 */
#include "music/AudioLevel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

template <typename T> T SampleAt(const char* Data)
{
    T Value;
    std::memcpy(&Value, Data, sizeof Value); // raw audio carries no alignment promise
    return Value;
}

// Unsigned 8-bit is centred on 128; signed integers are divided by their negative limit, so the
// lowest value reads as exactly -1; floats pass as they are, and any other format reads as 0.
double Normalised(const char* Data, QAudioFormat::SampleFormat Format)
{
    switch (Format) {
    case QAudioFormat::UInt8:
        return (double(SampleAt<quint8>(Data)) - 128.0) / 128.0;
    case QAudioFormat::Int16:
        return double(SampleAt<qint16>(Data)) / 32768.0;
    case QAudioFormat::Int32:
        return double(SampleAt<qint32>(Data)) / 2147483648.0;
    case QAudioFormat::Float:
        return double(SampleAt<float>(Data));
    default:
        return 0;
    }
}

} // namespace

double AudioPeakLevel(QByteArrayView Pcm, const QAudioFormat& Format)
{
    const int SampleBytes = Format.bytesPerSample();
    const int FrameBytes = Format.bytesPerFrame();
    if (SampleBytes <= 0 || FrameBytes <= 0)
        return 0;
    // Stereo Int16 frames are 4 bytes, so 10 bytes leave 8 usable: two frames of two samples each.
    const qsizetype Usable = Pcm.size() - Pcm.size() % FrameBytes;
    double Peak = 0;
    for (qsizetype At = 0; At < Usable; At += SampleBytes) {
        const double Level = std::fabs(Normalised(Pcm.data() + At, Format.sampleFormat()));
        // Float samples may be NaN, infinite or above 1; the non-finite ones are skipped here and
        // the peak is capped at 1 on return.
        if (std::isfinite(Level))
            Peak = std::max(Peak, Level);
    }
    return std::min(Peak, 1.0);
}
