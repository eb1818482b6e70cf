#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// Lays out the read-only data the program ships beside itself, in the folders the program's
// path table names: images/, images/face/, Sound/ and Data/. Every file is written whole or
// not at all; any failure throws std::runtime_error naming the file.
class TAssetBuilder
{
public:
    explicit TAssetBuilder(const QString& BinDir);

    void WriteFaces() const;
    void WritePictures() const;
    void WriteSounds() const;
    void WriteDictionary(const QString& ScriptFile) const;

private:
    QString Target(const QString& Relative) const;
    void Save(const QString& Relative, const QByteArray& Bytes) const;
    void SaveImage(const QString& Relative, const QImage& Image, const char* Format) const;

    QString FBinDir;
};
