/*
 * Reads the [Limits] section of an INI file into TContentLimits. Each value keeps its default
 * where the stored one is absent, unreadable or not positive.
 */
#include "core/TContentLimits.h"

#include "core/TIniFile.h"

namespace {

int Positive(const TIniFile& Ini, const char* Key, int Default)
{
    const int Value = Ini.ReadInteger(QStringLiteral("Limits"), QLatin1String(Key), Default);
    return Value > 0 ? Value : Default;
}

} // namespace

TContentLimits TContentLimits::Load(const TIniFile& Ini)
{
    TContentLimits L;
    // Sizes are stored in whole megabytes: the 4096 MB default is passed as 4096, and a stored 100
    // becomes 100 << 20 = 104857600 bytes. Widening to qint64 before the shift avoids int
    // overflow.
    L.MaxDownloadBytes = qint64(Positive(Ini, "MaxDownloadMB", int(L.MaxDownloadBytes >> 20)))
                         << 20;
    L.MaxMessageChars = Positive(Ini, "MaxMessageChars", L.MaxMessageChars);
    L.MaxViewEntries = Positive(Ini, "MaxViewEntries", L.MaxViewEntries);
    L.PictureMemoryBytes = qint64(Positive(Ini, "PictureMemoryMB", int(L.PictureMemoryBytes >> 20)))
                           << 20;
    L.MaxPicturesPerEntry = Positive(Ini, "MaxPicturesPerEntry", L.MaxPicturesPerEntry);
    return L;
}
