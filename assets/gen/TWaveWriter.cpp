/*
 * Renders a list of tones into a mono 16-bit WAVE byte stream. Render checks the tones and sizes a
 * double mix buffer to the latest tone end plus a silent tail. AddTone adds each tone's shaped
 * waveform into that buffer. Render then scales the whole mix so its loudest sample reaches Peak
 * and writes the RIFF header and the samples little-endian.
 */
#include "TWaveWriter.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

// 60% of full scale, applied after normalising.
constexpr double Peak = 0.6 * 32767;
constexpr int AttackMs = 6;
constexpr int ReleaseMs = 15;
constexpr int TailMs = 30;

int Samples(int Ms)
{
    // At 22050 Hz, 6 ms is 132.3 samples, rounded to 132.
    return int(std::lround(double(Ms) * TWaveWriter::SampleRate / 1000.0));
}

// A soft bell: a quick rise, an exponential fade and a short release so no tone ends in a
// click; two quiet overtones keep it from sounding like a test signal.
void AddTone(std::vector<double>& Mix, const TWaveWriter::TTone& Tone)
{
    const int start = Samples(Tone.StartMs);
    const int length = Samples(Tone.LengthMs);
    const int attack = Samples(AttackMs);
    // The release can't be longer than the tone itself.
    const int release = std::min(Samples(ReleaseMs), length);
    // The envelope falls to exp(-3.5), about 0.03, by the end of the tone.
    const double decay = length / 3.5;
    for (int i = 0; i < length; ++i) {
        double envelope = std::exp(-i / decay);
        if (i < attack)
            envelope *= double(i) / attack;
        if (i >= length - release)
            envelope *= double(length - i) / release;
        const double phase = 2 * std::numbers::pi * Tone.Frequency * i / TWaveWriter::SampleRate;
        const double wave = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
        // Tones add together; the index stays within the buffer Render sized from the latest tone
        // end plus the tail.
        Mix[size_t(start + i)] += Tone.Volume * envelope * wave;
    }
}

void PutChunkHeader(QByteArray& Out, const char* Id, quint32 Size)
{
    Out.append(Id, 4);
    const quint32 le = qToLittleEndian(Size);
    Out.append(reinterpret_cast<const char*>(&le), 4);
}

template <typename T> void PutLittle(QByteArray& Out, T Value)
{
    const T le = qToLittleEndian(Value);
    Out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

} // namespace

QByteArray TWaveWriter::Render(const QList<TTone>& Tones)
{
    if (Tones.isEmpty())
        throw std::invalid_argument("a sound needs at least one tone");
    int endMs = 0;
    for (const TTone& tone : Tones) {
        if (tone.Frequency <= 0 || tone.LengthMs <= 0 || tone.StartMs < 0)
            throw std::invalid_argument("a tone needs a frequency, a length and a start");
        endMs = std::max(endMs, tone.StartMs + tone.LengthMs);
    }
    // 30 ms of silence follow the last tone's end.
    std::vector<double> mix(size_t(Samples(endMs + TailMs)), 0.0);
    for (const TTone& tone : Tones)
        AddTone(mix, tone);
    double loudest = 0;
    for (double v : mix)
        loudest = std::max(loudest, std::abs(v));
    // An all-silent mix stays at zero instead of dividing by zero. Since the mix is normalised,
    // Volume only matters relative to the other tones.
    const double scale = loudest > 0 ? Peak / loudest : 0;

    const quint32 dataSize = quint32(mix.size() * 2);
    QByteArray out;
    // The RIFF size counts everything after this header: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data header, which makes 36, plus the samples.
    PutChunkHeader(out, "RIFF", 36 + dataSize);
    out.append("WAVE", 4);
    PutChunkHeader(out, "fmt ", 16);
    PutLittle<quint16>(out, 1); // PCM
    PutLittle<quint16>(out, 1); // mono
    PutLittle<quint32>(out, SampleRate);
    // Byte rate is SampleRate times 2 bytes per mono sample; block alignment is 2 and samples are
    // 16 bits.
    PutLittle<quint32>(out, SampleRate * 2);
    PutLittle<quint16>(out, 2);
    PutLittle<quint16>(out, 16);
    PutChunkHeader(out, "data", dataSize);
    for (double v : mix)
        PutLittle<qint16>(out, qint16(std::lround(v * scale)));
    return out;
}
