#include "WavePlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

void PlayWaveFile(const QString& Path)
{
    if (!QCoreApplication::instance() || !QFileInfo(Path).isFile())
        return;
    // One effect for the whole process: starting a new sound replaces the one playing.
    static QSoundEffect* effect = [] {
        auto* e = new QSoundEffect(QCoreApplication::instance());
        return e;
    }();
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()));
    effect->play();
}
