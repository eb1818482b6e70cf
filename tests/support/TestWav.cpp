/*
 * Writes a RIFF/WAVE header for 8 kHz mono 16-bit PCM, followed by a 440 Hz sine at amplitude
 * 2000, in little-endian order as WAV requires.
 */
#include "TestWav.h"

#include <QDataStream>
#include <QFile>
#include <cmath>

namespace quillon::test {

bool WriteToneWav(const QString& Path, int Milliseconds)
{
    constexpr quint32 Rate = 8000;
    // 250 ms gives 2000 samples, 4000 data bytes and a RIFF size of 4036. The 64-bit product keeps
    // long durations from overflowing.
    const quint32 samples = quint32(qint64(Rate) * Milliseconds / 1000);
    const quint32 dataBytes = samples * 2;
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << Rate << quint32(Rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(2000 * std::sin(2 * M_PI * 440 * double(i) / Rate));
    return out.status() == QDataStream::Ok && file.flush();
}

} // namespace quillon::test
