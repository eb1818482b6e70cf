#pragma once

#include <QAudioFormat>
#include <QByteArrayView>

// The loudest sample of a stretch of raw audio, from 0 (silence) to 1 (full scale), over every
// channel. A trailing partial frame is left out; a format we cannot read gives 0.
double AudioPeakLevel(QByteArrayView Pcm, const QAudioFormat& Format);
