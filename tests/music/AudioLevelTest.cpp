/*
 * Checks AudioPeakLevel, which takes raw PCM bytes and a sample format and returns the loudest
 * sample scaled to the range 0 to 1. A table of cases covers each sample format, clipping, NaN,
 * several channels, a trailing partial frame, empty input and an unknown format. A second test
 * reads samples from an odd address.
 */
#include "music/AudioLevel.h"

#include <QByteArray>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Packs the values back to back as raw bytes in the machine's own byte order, as PCM for the
// format given.
template <typename T> QByteArray Samples(std::initializer_list<T> Values)
{
    QByteArray Bytes;
    for (T Value : Values)
        Bytes.append(reinterpret_cast<const char*>(&Value), sizeof Value);
    return Bytes;
}

// Builds a mono 16 kHz format unless Channels says otherwise.
QAudioFormat Format(QAudioFormat::SampleFormat Sample, int Channels = 1)
{
    QAudioFormat F;
    F.setSampleRate(16000);
    F.setChannelCount(Channels);
    F.setSampleFormat(Sample);
    return F;
}

TEST(AudioLevelTest, PeakOfEveryFormatIsScaledToFullRange)
{
    struct Case
    {
        const char* Name;
        QByteArray Pcm;
        QAudioFormat Format;
        double Level;
    };
    // Worked numbers: -16384/32768 = 0.5, -32768 reaches exactly 1.0, and 536870912 is 2^29, so
    // 2^29/2^31 = 0.25 for int32. Unsigned 8-bit measures from 128, so 0 is full scale. Floats
    // above 1 clip to 1, and a NaN sample is passed over rather than taken as loud.
    const Case Cases[] = {
        {"int16 silence", Samples<qint16>({0, 0, 0}), Format(QAudioFormat::Int16), 0.0},
        {"int16 half", Samples<qint16>({100, -16384, 200}), Format(QAudioFormat::Int16), 0.5},
        {"int16 most negative", Samples<qint16>({-32768}), Format(QAudioFormat::Int16), 1.0},
        {"uint8 midpoint is silence", Samples<quint8>({128, 128}), Format(QAudioFormat::UInt8),
         0.0},
        {"uint8 low end", Samples<quint8>({128, 0}), Format(QAudioFormat::UInt8), 1.0},
        {"int32 quarter", Samples<qint32>({536870912}), Format(QAudioFormat::Int32), 0.25},
        {"float clipped", Samples<float>({0.1f, -1.5f}), Format(QAudioFormat::Float), 1.0},
        {"float not a number", Samples<float>({std::numeric_limits<float>::quiet_NaN(), 0.25f}),
         Format(QAudioFormat::Float), 0.25},
        // The loud sample sits in the second channel.
        {"stereo", Samples<qint16>({0, 8192, 0, 0}), Format(QAudioFormat::Int16, 2), 0.25},
        // A partial frame at the end is not read.
        {"partial frame", Samples<qint16>({0, 0, 32767}).left(5), Format(QAudioFormat::Int16), 0.0},
        {"empty", QByteArray(), Format(QAudioFormat::Int16), 0.0},
        {"unknown format", Samples<qint16>({32767}), QAudioFormat(), 0.0},
    };
    // Each level must match within 1e-4, and the case name is printed on failure.
    for (const Case& C : Cases)
        EXPECT_NEAR(AudioPeakLevel(C.Pcm, C.Format), C.Level, 1e-4) << C.Name;
}

TEST(AudioLevelTest, UnalignedBufferIsReadSafely)
{
    // Slicing off the leading byte leaves the 16-bit samples at an odd address; -16384 must still
    // read as 0.5.
    QByteArray Bytes = QByteArray(1, '\0') + Samples<qint16>({0, -16384});
    EXPECT_NEAR(AudioPeakLevel(QByteArrayView(Bytes).sliced(1), Format(QAudioFormat::Int16)), 0.5,
                1e-4);
}

} // namespace
