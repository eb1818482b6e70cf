/*
 * Paints the contact head pictures, the tree glyphs and the frames of the wait animation with
 * QPainter. Heads and wait frames start on a transparent premultiplied canvas and are laid out in
 * a 100-unit space that the painter scales to the target pixel size. Glyphs are drawn directly in
 * pixels on an opaque white image. Head returns non-premultiplied ARGB32 in both cases, greyed by
 * WashedOut for offline contacts.
 */
#include "TPicturePainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

// Every shape of the heads and wait dots is laid out in coordinates from 0 to 100.
constexpr double PictureCanvas = 100;

const QColor Skin(0xFC, 0xD9, 0xB8);
const QColor SkinEdge(0xC8, 0x8F, 0x64);
const QColor Hair(0x3B, 0x2A, 0x1A);

QImage Blank(int Size)
{
    // Starts fully transparent, so everything outside the rounded backdrop stays transparent.
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void DrawBackdrop(QPainter& P, const QColor& Top, const QColor& Bottom)
{
    QLinearGradient fill(0, 0, 0, PictureCanvas);
    fill.setColorAt(0, Top);
    fill.setColorAt(1, Bottom);
    P.setPen(QPen(Bottom.darker(130), 2));
    P.setBrush(fill);
    // Inset by 1 so the 2-unit outline stays inside the canvas.
    P.drawRoundedRect(QRectF(1, 1, 98, 98), 14, 14);
}

void DrawShoulders(QPainter& P, const QColor& Cloth)
{
    // The path runs from one bottom corner to the other along two curves and closes along y 99.
    QPainterPath body(QPointF(12, 99));
    body.cubicTo(QPointF(12, 74), QPointF(28, 68), QPointF(50, 68));
    body.cubicTo(QPointF(72, 68), QPointF(88, 74), QPointF(88, 99));
    body.closeSubpath();
    P.setPen(QPen(Cloth.darker(140), 2));
    P.setBrush(Cloth);
    P.drawPath(body);
}

void DrawHead(QPainter& P)
{
    P.setPen(QPen(SkinEdge, 2));
    P.setBrush(Skin);
    // The neck is drawn before the face ellipse, so the face outline covers its top edge.
    P.drawRect(QRectF(43, 58, 14, 12));
    P.drawEllipse(QRectF(30, 20, 40, 44));
    P.setPen(Qt::NoPen);
    P.setBrush(Hair);
    P.drawEllipse(QRectF(40, 40, 5, 6));
    P.drawEllipse(QRectF(55, 40, 5, 6));
    P.setPen(QPen(QColor(0xC0, 0x50, 0x50), 2.5, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    QPainterPath smile(QPointF(43, 52));
    smile.quadTo(50, 57, 57, 52);
    P.drawPath(smile);
}

// The collar and tie are drawn before the head so the neck overlaps them; the hair comes last,
// over the top of the head.
void DrawMan(QPainter& P)
{
    DrawBackdrop(P, QColor(0xD6, 0xEB, 0xFF), QColor(0x8C, 0xC2, 0xF5));
    DrawShoulders(P, QColor(0x2C, 0x4A, 0x7E));
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    QPainterPath collar(QPointF(40, 68));
    collar.lineTo(50, 84);
    collar.lineTo(60, 68);
    collar.closeSubpath();
    P.drawPath(collar);
    P.setBrush(QColor(0xC0, 0x30, 0x30));
    P.drawRect(QRectF(48, 72, 4, 18));
    DrawHead(P);
    P.setPen(Qt::NoPen);
    P.setBrush(Hair);
    QPainterPath hair(QPointF(29, 40));
    hair.cubicTo(QPointF(26, 12), QPointF(74, 12), QPointF(71, 40));
    hair.cubicTo(QPointF(64, 28), QPointF(42, 26), QPointF(29, 40));
    P.drawPath(hair);
}

void DrawWoman(QPainter& P)
{
    DrawBackdrop(P, QColor(0xFF, 0xE3, 0xEC), QColor(0xF7, 0xA8, 0xC4));
    P.setPen(Qt::NoPen);
    P.setBrush(Hair);
    // The long back hair goes behind the shoulders and head; the fringe is painted over the head
    // afterwards.
    P.drawRoundedRect(QRectF(24, 18, 52, 58), 22, 22);
    DrawShoulders(P, QColor(0xD6, 0x45, 0x7A));
    DrawHead(P);
    P.setPen(Qt::NoPen);
    P.setBrush(Hair);
    QPainterPath fringe(QPointF(29, 42));
    fringe.cubicTo(QPointF(26, 12), QPointF(74, 12), QPointF(71, 42));
    fringe.cubicTo(QPointF(60, 34), QPointF(50, 26), QPointF(44, 28));
    fringe.cubicTo(QPointF(40, 34), QPointF(34, 38), QPointF(29, 42));
    P.drawPath(fringe);
}

QImage WashedOut(const QImage& Image)
{
    QImage grey = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Maps grey 0 to 255 onto 96 to 255 (0 becomes 96, 255 stays 255), which lightens the
            // picture and flattens its contrast; alpha is kept.
            const int level = 96 + qGray(line[x]) * 5 / 8;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

QColor Mix(const QColor& A, const QColor& B, double Share)
{
    // Linear blend: a Share of 0 gives A and 1 gives B.
    return QColor::fromRgbF(float(A.redF() * (1 - Share) + B.redF() * Share),
                            float(A.greenF() * (1 - Share) + B.greenF() * Share),
                            float(A.blueF() * (1 - Share) + B.blueF() * Share));
}

// Eight dots on a ring; the darkest marks the head of the turn and the others fade behind it.
// The fade goes towards white rather than transparency, since GIF has no partial alpha.
QImage WaitFrame(int Frame)
{
    const int dots = TPicturePainter::WaitFrameCount;
    const QColor head(0x2F, 0x6F, 0xD0);
    QImage image = Blank(TPicturePainter::WaitSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(TPicturePainter::WaitSize / PictureCanvas, TPicturePainter::WaitSize / PictureCanvas);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < dots; ++i) {
        // Counts the steps since dot i was the head. In frame 0, dot 0 has behind 0 and dot 1 has
        // 7, so the head moves to higher i, clockwise from the top because y runs down.
        const int behind = (Frame - i + dots) % dots;
        const double angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / dots;
        // Each step adds 0.16 towards white, capped at 0.85: behind 5 gives 0.80, and behind 6 and
        // 7 give 0.85.
        p.setBrush(Mix(head, Qt::white, std::min(0.85, behind * 0.16)));
        // Radius shrinks from 11 at the head to 6.8 at behind 7.
        const double radius = 11 - behind * 0.6;
        p.drawEllipse(QPointF(50 + 36 * std::cos(angle), 50 + 36 * std::sin(angle)), radius,
                      radius);
    }
    return image;
}

} // namespace

QImage TPicturePainter::Head(bool Woman, bool Online)
{
    QImage image = Blank(HeadSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(HeadSize / PictureCanvas, HeadSize / PictureCanvas);
    if (Woman)
        DrawWoman(p);
    else
        DrawMan(p);
    // Painting must end before the image is converted.
    p.end();
    return Online ? image.convertToFormat(QImage::Format_ARGB32) : WashedOut(image);
}

QImage TPicturePainter::Glyph(bool Expand)
{
    // Opaque and not antialiased, in pixel coordinates. With a 1-pixel pen the frame covers pixels
    // 2 to 13.
    QImage image(GlyphSize, GlyphSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QLinearGradient fill(0, 2, 0, 13);
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, QColor(0xD8, 0xE2, 0xEE));
    p.setPen(QColor(0x7A, 0x8A, 0x9E));
    p.setBrush(fill);
    p.drawRect(2, 2, 11, 11);
    p.setPen(QColor(0x1F, 0x3A, 0x5F));
    // Each bar is two adjacent one-pixel lines, which centres it in the 16-pixel glyph.
    p.drawLine(5, 7, 10, 7);
    p.drawLine(5, 8, 10, 8);
    if (Expand) {
        p.drawLine(7, 5, 7, 10);
        p.drawLine(8, 5, 8, 10);
    }
    return image;
}

QList<QImage> TPicturePainter::WaitFrames()
{
    QList<QImage> frames;
    for (int i = 0; i < WaitFrameCount; ++i)
        frames.append(WaitFrame(i));
    return frames;
}
