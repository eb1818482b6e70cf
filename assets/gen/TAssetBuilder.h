#pragma once

#include <QByteArray>
#include <QList>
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
    // The program's icon drawn from its SVG at each size of the hicolor theme, as
    // icons/hicolor/<n>x<n>/apps/quillon.png, and at 256 pixels as images/Quillon.png for the
    // program's own windows when the desktop's theme does not have it.
    void WriteIcons(const QString& SvgFile) const;

    static const QList<int>& IconSizes();

private:
    QString Target(const QString& Relative) const;
    void Save(const QString& Relative, const QByteArray& Bytes) const;
    void SaveImage(const QString& Relative, const QImage& Image, const char* Format) const;

    QString FBinDir;
};
