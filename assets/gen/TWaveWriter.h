#pragma once

#include <QByteArray>
#include <QList>

// Renders short chimes as 16-bit mono PCM WAVE files, the plainest form every player takes.
class TWaveWriter
{
public:
    struct TTone
    {
        double Frequency = 0; // Hz
        int StartMs = 0;
        int LengthMs = 0;
        double Volume = 1; // relative to the loudest tone of the sound
    };

    static constexpr int SampleRate = 22050;

    static QByteArray Render(const QList<TTone>& Tones);
};
