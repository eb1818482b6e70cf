/*
 * Generates the files the program ships with, all under one output folder: the face GIFs and their
 * picker page, the fixed pictures, the notification sounds, the SQLite dictionary and the theme
 * icons. Each Write method stands alone, so the methods can run in any order. They all pass
 * through Target, which turns a relative name into a full path and creates its folder. Save writes
 * bytes through QSaveFile, so each file appears whole. SaveImage encodes in memory before handing
 * the bytes to Save. Any failure throws std::runtime_error built by Failure.
 */
#include "TAssetBuilder.h"

#include "TDictBuilder.h"
#include "TFacePage.h"
#include "TFacePainter.h"
#include "TGifWriter.h"
#include "TPicturePainter.h"
#include "TWaveWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <stdexcept>

namespace {

using TTone = TWaveWriter::TTone;

// Note frequencies in Hz.
constexpr double G5 = 783.99, A5 = 880.00, B5 = 987.77, C6 = 1046.50, D6 = 1174.66, E6 = 1318.51,
                 G6 = 1567.98, A6 = 1760.00;

// This returns the exception rather than throwing it, so each call site reads "throw Failure(...)"
// and the compiler sees that the path ends there.
std::runtime_error Failure(const QString& Text)
{
    return std::runtime_error(Text.toStdString());
}

} // namespace

// A relative BinDir is resolved against the working directory once, here, so a later change of
// directory does not move the output.
TAssetBuilder::TAssetBuilder(const QString& BinDir) : FBinDir(QDir(BinDir).absolutePath()) {}

QString TAssetBuilder::Target(const QString& Relative) const
{
    const QString path = FBinDir + QLatin1Char('/') + Relative;
    // mkpath also succeeds when the folder already exists, so this only throws when the folder
    // cannot be made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Failure(QStringLiteral("cannot create the folder of ") + path);
    return path;
}

void TAssetBuilder::Save(const QString& Relative, const QByteArray& Bytes) const
{
    QSaveFile file(Target(Relative));
    // QSaveFile writes to a temporary file, and only commit() renames it over the target. On an
    // open failure, a short write or a failed commit, the destructor discards the temporary file,
    // so an older file stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
        throw Failure(QStringLiteral("cannot write ") + file.fileName() + QStringLiteral(": ") +
                      file.errorString());
}

void TAssetBuilder::SaveImage(const QString& Relative, const QImage& Image,
                              const char* Format) const
{
    // The image is encoded into memory first, so an encoder error throws before anything touches
    // the disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    if (!writer.write(Image))
        throw Failure(QStringLiteral("cannot encode ") + Relative + QStringLiteral(": ") +
                      writer.errorString());
    Save(Relative, bytes);
}

void TAssetBuilder::WriteFaces() const
{
    // Faces are numbered from 1 to Count, and FileName zero-pads them, so 7 becomes "07.Gif".
    for (int number = 1; number <= TFacePainter::Count; ++number)
        Save(QStringLiteral("images/face/") + TFacePainter::FileName(number),
             TGifWriter::Encode(TFacePainter::Draw(number)));
    // The page links to the same file names, relative to itself, so it must sit in the same folder
    // as the GIFs.
    Save(QStringLiteral("images/face/Face.html"), TFacePage::Html().toUtf8());
}

void TAssetBuilder::WritePictures() const
{
    Save(QStringLiteral("images/WaitImg.gif"),
         TGifWriter::EncodeAnimation(TPicturePainter::WaitFrames(), TPicturePainter::WaitDelayMs));
    SaveImage(QStringLiteral("images/Expand.bmp"), TPicturePainter::Glyph(true), "bmp");
    SaveImage(QStringLiteral("images/Collapse.bmp"), TPicturePainter::Glyph(false), "bmp");
    // The file names keep their mixed-case extensions ("Png"), and these exact names are what end
    // up on disk.
    SaveImage(QStringLiteral("images/Man.Png"), TPicturePainter::Head(false, true), "png");
    SaveImage(QStringLiteral("images/Man_.Png"), TPicturePainter::Head(false, false), "png");
    SaveImage(QStringLiteral("images/WoMan.Png"), TPicturePainter::Head(true, true), "png");
    SaveImage(QStringLiteral("images/WoMan_.Png"), TPicturePainter::Head(true, false), "png");
}

// Each kind of event has its own short motif, so a user can tell them apart without looking:
// public room traffic is a single quiet blip because it is the most frequent, instructions
// the most insistent.
void TAssetBuilder::WriteSounds() const
{
    // The frequencies C6, E6 and G6 form a rising major triad; the second field of each tone grows
    // through the motif, so the notes enter one after another.
    Save(QStringLiteral("Sound/Notice.wav"),
         TWaveWriter::Render({{C6, 0, 450, 1}, {E6, 130, 450, 1}, {G6, 260, 600, 1}}));
    Save(QStringLiteral("Sound/RoomMes.wav"),
         TWaveWriter::Render({{A5, 0, 220, 1}, {E6, 110, 320, 1}}));
    Save(QStringLiteral("Sound/PubMes.wav"), TWaveWriter::Render({{G5, 0, 200, 1}}));
    // Three repeated D6 tones followed by a longer A6 give the instruction sound its insistence.
    Save(QStringLiteral("Sound/CmdMes.wav"),
         TWaveWriter::Render(
             {{D6, 0, 120, 1}, {D6, 140, 120, 1}, {D6, 280, 120, 1}, {A6, 420, 380, 1}}));
    // This motif falls from B5 to G5, and its last tone has a lower final value (0.9) than the
    // others.
    Save(QStringLiteral("Sound/IMMes.wav"),
         TWaveWriter::Render({{B5, 0, 450, 1}, {G5, 220, 600, 0.9}}));
}

void TAssetBuilder::WriteDictionary(const QString& ScriptFile) const
{
    // The whole script is read at once and decoded as UTF-8.
    QFile script(ScriptFile);
    if (!script.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read ") + ScriptFile + QStringLiteral(": ") +
                      script.errorString());
    // Target creates the Data folder; TDictBuilder itself builds the file aside and moves it into
    // place.
    TDictBuilder::Build(QString::fromUtf8(script.readAll()),
                        Target(QStringLiteral("Data/Dict.mdb")));
}

const QList<int>& TAssetBuilder::IconSizes()
{
    static const QList<int> Sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return Sizes;
}

void TAssetBuilder::WriteIcons(const QString& SvgFile) const
{
    for (int size : IconSizes()) {
        // A new reader is made for each size, because a QImageReader has used up its input after
        // one read. setScaledSize makes the SVG render at the requested size instead of scaling a
        // bitmap.
        QImageReader reader(SvgFile, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull())
            throw Failure(QStringLiteral("cannot draw ") + SvgFile + QStringLiteral(": ") +
                          reader.errorString());
        SaveImage(QStringLiteral("icons/hicolor/%1x%1/apps/quillon.png").arg(size), image, "png");
        // 256 is also in IconSizes, so the fallback picture comes from the same rendering as the
        // largest theme icon.
        if (size == 256)
            SaveImage(QStringLiteral("images/Quillon.png"), image, "png");
    }
}
