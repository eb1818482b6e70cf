#pragma once

#include <QString>

// Starts playing a wave file without waiting; a sound already playing is cut off. A missing
// file or a machine without audio is silently ignored.
void PlayWaveFile(const QString& Path);
