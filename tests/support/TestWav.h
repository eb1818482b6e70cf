#pragma once

#include <QString>

namespace quillon::test {

// Writes a mono 16-bit PCM WAV file of a quiet tone lasting Milliseconds; false on an I/O error.
bool WriteToneWav(const QString& Path, int Milliseconds);

} // namespace quillon::test
