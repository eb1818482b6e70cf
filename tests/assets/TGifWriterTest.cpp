/*
 * Tests TGifWriter by round-tripping: each picture is encoded, decoded again with Qt's GIF reader
 * and compared pixel by pixel. The cases cover transparency, palettes at and above 256 colours,
 * tiny and very wide pictures, partial alpha, animation timing and looping, and input that cannot
 * become a picture.
 */
#include "gen/TGifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

QList<QImage> Decode(const QByteArray& Gif)
{
    QBuffer buffer;
    buffer.setData(Gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QList<QImage> frames;
    // Frames are read until read returns a null image, so a broken stream yields fewer frames,
    // which the frame-count checks catch.
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    return frames;
}

// Every pixel either comes back as the same colour or, when it was transparent, stays so.
::testing::AssertionResult SamePixels(const QImage& Sent, const QImage& Received)
{
    if (Sent.size() != Received.size())
        return ::testing::AssertionFailure() << "size changed";
    for (int y = 0; y < Sent.height(); ++y)
        for (int x = 0; x < Sent.width(); ++x) {
            const QRgb a = Sent.pixel(x, y), b = Received.pixel(x, y);
            // A transparent pixel only has to stay transparent; its colour channels may come back
            // changed.
            const bool same = qAlpha(a) == 0 ? qAlpha(b) == 0 : a == b;
            if (!same)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " sent " << std::hex << a << " got " << b;
        }
    return ::testing::AssertionSuccess();
}

QImage Noise(QSize Size, int Colours, bool WithTransparent)
{
    // The fixed seed 7 makes the noise identical on every run, so a failure repeats.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, Colours - 1);
    QImage image(Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x) {
            const int c = pick(random);
            const bool hole = WithTransparent && c == 0;
            // Red equals c, so each c gives its own colour. With WithTransparent, c = 0 becomes a
            // hole, leaving at most 255 opaque colours.
            image.setPixel(x, y, hole ? qRgba(0, 0, 0, 0) : qRgb(c, 255 - c, (c * 37) % 256));
        }
    return image;
}

QImage Solid(QSize Size, QRgb Colour)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Colour);
    return image;
}

} // namespace

TEST(TGifWriter, PicturesComeBackPixelForPixel)
{
    struct TCase
    {
        const char* Name;
        QImage Image;
    };
    const TCase cases[] = {
        // Enough unrepeating pixels to run the code table full several times.
        {"noise with holes", Noise(QSize(160, 120), 200, true)},
        {"a full palette of 256 colours", Noise(QSize(64, 64), 256, false)},
        {"255 colours and transparency", Noise(QSize(64, 64), 256, true)},
        {"two colours", Noise(QSize(7, 3), 2, false)},
        {"a single pixel", Solid(QSize(1, 1), qRgb(10, 20, 30))},
        {"a wide single-colour strip", Solid(QSize(3000, 1), qRgb(200, 0, 0))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray gif = TGifWriter::Encode(c.Image);
        EXPECT_TRUE(gif.startsWith("GIF89a"));
        const QList<QImage> frames = Decode(gif);
        ASSERT_EQ(frames.size(), 1);
        EXPECT_TRUE(SamePixels(c.Image, frames.front()));
    }
}

TEST(TGifWriter, PartlyTransparentPixelsAreLaidOverWhiteOrDropped)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 191));
    image.setPixel(1, 0, qRgba(0, 0, 255, 100));
    const QImage back = Decode(TGifWriter::Encode(image)).value(0);
    ASSERT_FALSE(back.isNull());
    // Laid over white at alpha 191, red gives 191+64 = 255 while green and blue give 0+64 = 64.
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 64, 64));
    // At alpha 100 the writer drops the pixel, so it decodes as transparent.
    EXPECT_EQ(qAlpha(back.pixel(1, 0)), 0);
}

TEST(TGifWriter, TooManyColoursAreApproximatedNotRefused)
{
    QImage gradient(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.setPixel(x, y, qRgb(x * 4, y * 4, 255 - x * 2));
    const QImage back = Decode(TGifWriter::Encode(gradient)).value(0);
    ASSERT_EQ(back.size(), gradient.size());
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = gradient.pixel(x, y), b = back.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    // Each channel may be off by at most 32 after the colours are reduced.
    EXPECT_LE(worst, 32);
}

TEST(TGifWriter, AnimationKeepsFramesInOrderAndLoops)
{
    const QList<QImage> frames = {Solid(QSize(5, 4), qRgb(255, 0, 0)),
                                  Solid(QSize(5, 4), qRgb(0, 255, 0)),
                                  Solid(QSize(5, 4), qRgb(0, 0, 255))};
    QBuffer buffer;
    buffer.setData(TGifWriter::EncodeAnimation(frames, 120));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.imageCount(), 3);
    // Qt reports -1 for a GIF that loops forever.
    EXPECT_EQ(reader.loopCount(), -1);
    for (const QImage& sent : frames) {
        const QImage got = reader.read();
        ASSERT_FALSE(got.isNull());
        // Only the middle pixel of each solid frame is checked.
        EXPECT_EQ(got.pixel(2, 2), sent.pixel(2, 2));
        EXPECT_EQ(reader.nextImageDelay(), 120);
    }
}

TEST(TGifWriter, RefusesWhatCannotBeAPicture)
{
    // A null image, an empty frame list and frames of differing sizes each throw
    // std::invalid_argument.
    EXPECT_THROW(TGifWriter::Encode(QImage()), std::invalid_argument);
    EXPECT_THROW(TGifWriter::EncodeAnimation({}, 100), std::invalid_argument);
    EXPECT_THROW(TGifWriter::EncodeAnimation(
                     {Solid(QSize(2, 2), qRgb(0, 0, 0)), Solid(QSize(3, 2), qRgb(0, 0, 0))}, 100),
                 std::invalid_argument);
}
