/*
 * Sets up one temporary data root for the whole test program by putting its path into
 * QUILLON_DATA_DIR during static initialisation. It also encodes a filled ARGB image as PNG bytes
 * for the tests that load pictures.
 */
#include "HtmlViewTestData.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

namespace quillon::test {

namespace {

// Runs before main(): PathInfo reads QUILLON_DATA_DIR once, on first use.
struct TDataRoot
{
    QTemporaryDir Dir;
    TDataRoot() { qputenv("QUILLON_DATA_DIR", Dir.path().toUtf8()); }
};

TDataRoot& Root()
{
    // A function-local static, so the initialiser and HtmlViewDataRoot share one folder whatever
    // order the files are initialised in.
    static TDataRoot Value;
    return Value;
}

[[maybe_unused]] const bool RootSet = (Root(), true);

} // namespace

QString HtmlViewDataRoot()
{
    // The trailing slash lets callers append relative names directly.
    return Root().Dir.path() + u'/';
}

QByteArray PngBytes(int Width, int Height, const char* Color)
{
    QImage Image(Width, Height, QImage::Format_ARGB32);
    Image.fill(QColor(QLatin1String(Color)));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

} // namespace quillon::test
