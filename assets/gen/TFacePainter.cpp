/*
 * Draws each numbered emoticon as a Size × Size image with a transparent background. Numbers up to
 * FaceCount are faces built from parts chosen by PartsOf: one of eight eye styles, one of six
 * mouths, optional cheek blush and a fill colour. Later numbers are standalone symbols chosen in
 * DrawSymbol. Title derives each name from the same PartsOf result or SymbolNames entry, so a
 * picture and its name always agree. Every shape is written in coordinates of a 100-unit canvas,
 * with y growing downward, and Draw scales the painter to the real size.
 */
#include "TFacePainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Everything is drawn on a 100 × 100 canvas and scaled down, so shapes read as designed.
constexpr double FaceCanvas = 100;
// 96 is 8 eye styles × 6 mouths × 2 blush states, so each combination appears exactly once.
constexpr int FaceCount = 96;
constexpr int EyeKinds = 8;
constexpr int MouthKinds = 6;

const QColor Ink(0x3B, 0x2A, 0x1A);
const QColor MouthRed(0x8B, 0x1E, 0x2D);

const std::array<QColor, 7> FaceColours = {QColor(0xFF, 0xD2, 0x3F), QColor(0xFF, 0xA9, 0x4D),
                                           QColor(0xFF, 0x8F, 0xA3), QColor(0x8C, 0xD8, 0x67),
                                           QColor(0x74, 0xC0, 0xFC), QColor(0xB1, 0x97, 0xFC),
                                           QColor(0xF4, 0xC2, 0x8E)};

// Entry 0 is empty, so a face with plain eyes takes its name from the mouth alone.
const std::array<QString, EyeKinds> EyeNames = {QString(),
                                                QStringLiteral("眯眼"),
                                                QStringLiteral("眨眼"),
                                                QStringLiteral("闭眼"),
                                                QStringLiteral("爱心眼"),
                                                QStringLiteral("星星眼"),
                                                QStringLiteral("墨镜"),
                                                QStringLiteral("瞪眼")};

const std::array<QString, MouthKinds> MouthNames = {QStringLiteral("微笑"), QStringLiteral("大笑"),
                                                    QStringLiteral("惊讶"), QStringLiteral("无语"),
                                                    QStringLiteral("难过"), QStringLiteral("调皮")};

// The order of these names must match the cases of DrawSymbol, from 0 to 23.
const std::array<QString, TFacePainter::Count - FaceCount> SymbolNames = {
    QStringLiteral("爱心"), QStringLiteral("心碎"), QStringLiteral("星星"), QStringLiteral("太阳"),
    QStringLiteral("月亮"), QStringLiteral("下雨"), QStringLiteral("闪电"), QStringLiteral("鲜花"),
    QStringLiteral("点赞"), QStringLiteral("差评"), QStringLiteral("咖啡"), QStringLiteral("礼物"),
    QStringLiteral("蛋糕"), QStringLiteral("铃铛"), QStringLiteral("时间"), QStringLiteral("奖杯"),
    QStringLiteral("金币"), QStringLiteral("上涨"), QStringLiteral("下跌"), QStringLiteral("K线"),
    QStringLiteral("走势"), QStringLiteral("火爆"), QStringLiteral("正确"), QStringLiteral("错误")};

struct TFaceParts
{
    int Eyes;
    int Mouth;
    bool Blush;
    QColor Colour;
};

// Eyes, mouth and cheeks together are unique for each face; the colour only adds variety.
TFaceParts PartsOf(int Index)
{
    // Eyes cycle fastest, then mouths, and indexes 48 and above repeat both cycles with blush. For
    // example, index 50 gives eyes 50 % 8 = 2, mouth (50 / 8) % 6 = 0, blush true, and colour (50
    // × 5) % 7 = 5. Since 5 and 7 share no factor, neighbouring faces always get different
    // colours.
    return {Index % EyeKinds, (Index / EyeKinds) % MouthKinds, Index >= EyeKinds * MouthKinds,
            FaceColours[size_t((Index * 5) % int(FaceColours.size()))]};
}

QPen Stroke(const QColor& Colour, double Width)
{
    // Round caps and joins keep thick strokes soft when scaled down to icon size.
    return QPen(Colour, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath Heart(QPointF Centre, double Size)
{
    const double s = Size / 2;
    // The path starts at the bottom tip, Centre.y + s, and two mirrored cubics meet at a notch 0.5
    // s above the centre. With Size 16, s is 8 and the tip lies 8 units below the centre.
    QPainterPath path(QPointF(Centre.x(), Centre.y() + s));
    path.cubicTo(Centre.x() - 2.2 * s, Centre.y() - 0.2 * s, Centre.x() - 0.9 * s,
                 Centre.y() - 1.6 * s, Centre.x(), Centre.y() - 0.5 * s);
    path.cubicTo(Centre.x() + 0.9 * s, Centre.y() - 1.6 * s, Centre.x() + 2.2 * s,
                 Centre.y() - 0.2 * s, Centre.x(), Centre.y() + s);
    return path;
}

QPainterPath Star(QPointF Centre, double Outer, double Inner)
{
    QPainterPath path;
    // This makes ten points, 36° apart, alternating between the outer and inner radius. Point 0 is
    // at −90°, so the star points straight up.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? Outer : Inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point(Centre.x() + radius * std::cos(angle),
                            Centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath Arc(QPointF From, QPointF Control, QPointF To)
{
    // A quadratic curve bends toward its control point. Since y grows downward, a control point
    // below the ends gives a smile and one above gives a frown or an arch.
    QPainterPath path(From);
    path.quadTo(Control, To);
    return path;
}

void DrawFaceBase(QPainter& P, const QColor& Colour)
{
    // The lighter centre at (38, 32), up and to the left, gives the face a highlight.
    QRadialGradient shade(QPointF(38, 32), 62);
    shade.setColorAt(0, Colour.lighter(135));
    shade.setColorAt(1, Colour);
    P.setPen(Stroke(Colour.darker(170), 4));
    P.setBrush(shade);
    // The disc is inset by 6 units so that the 4-unit outline stays inside the canvas.
    P.drawEllipse(QRectF(6, 6, 88, 88));
}

// Both eyes are drawn by the same shape, centred at x 35 and x 65.
template <typename TEye> void DrawEyePair(TEye Eye)
{
    Eye(35);
    Eye(65);
}

void DrawEyes(QPainter& P, int Kind)
{
    // This pen and brush are the defaults for the cases that do not set their own.
    P.setPen(Stroke(Ink, 6));
    P.setBrush(Ink);
    switch (Kind) {
    case 0:
        P.setPen(Qt::NoPen);
        // The pen is off, so the plain eyes are solid ovals with no rounded outline growing them.
        DrawEyePair([&](double x) { P.drawEllipse(QRectF(x - 5, 31, 10, 14)); });
        break;
    case 1:
        P.setBrush(Qt::NoBrush);
        DrawEyePair([&](double x) {
            // The control point at y 28 lies above the ends at y 42, so each eye is an upward
            // arch.
            P.drawPath(Arc(QPointF(x - 8, 42), QPointF(x, 28), QPointF(x + 8, 42)));
        });
        break;
    case 2:
        P.setPen(Qt::NoPen);
        // The wink keeps a normal left eye centred at 35. The right eye is a curve bowing to the
        // right between y 34 and y 44.
        P.drawEllipse(QRectF(30, 31, 10, 14));
        P.setPen(Stroke(Ink, 6));
        P.setBrush(Qt::NoBrush);
        P.drawPath(Arc(QPointF(57, 34), QPointF(70, 38), QPointF(57, 44)));
        break;
    case 3:
        DrawEyePair([&](double x) { P.drawLine(QPointF(x - 8, 39), QPointF(x + 8, 39)); });
        break;
    case 4:
        P.setPen(Stroke(QColor(0xB0, 0x10, 0x30), 2));
        P.setBrush(QColor(0xE8, 0x1E, 0x4A));
        DrawEyePair([&](double x) { P.drawPath(Heart(QPointF(x, 38), 16)); });
        break;
    case 5:
        P.setPen(Stroke(QColor(0xC0, 0x7A, 0x00), 2));
        P.setBrush(QColor(0xFF, 0xF0, 0x40));
        DrawEyePair([&](double x) { P.drawPath(Star(QPointF(x, 38), 12, 5)); });
        break;
    case 6:
        P.setPen(Stroke(Qt::black, 4));
        // The bridge is drawn first and the lenses over it; a small white glint then sits near the
        // top left of each lens.
        P.drawLine(QPointF(45, 36), QPointF(55, 36));
        P.setBrush(QColor(0x20, 0x20, 0x28));
        P.drawRoundedRect(QRectF(20, 29, 26, 17), 5, 5);
        P.drawRoundedRect(QRectF(54, 29, 26, 17), 5, 5);
        P.setPen(Qt::NoPen);
        P.setBrush(Qt::white);
        DrawEyePair([&](double x) { P.drawEllipse(QRectF(x - 9, 32, 6, 4)); });
        break;
    default:
        P.setPen(Stroke(Ink, 3));
        P.setBrush(Qt::white);
        // The stare draws the white eyeballs first, then dark pupils on top.
        DrawEyePair([&](double x) { P.drawEllipse(QRectF(x - 10, 26, 20, 24)); });
        P.setPen(Qt::NoPen);
        P.setBrush(Ink);
        DrawEyePair([&](double x) { P.drawEllipse(QRectF(x - 4, 34, 9, 11)); });
        break;
    }
}

void DrawMouth(QPainter& P, int Kind)
{
    P.setPen(Stroke(Ink, 6));
    P.setBrush(Qt::NoBrush);
    switch (Kind) {
    case 0:
        // The control point at y 82 lies below the ends at y 62, which gives a smile.
        P.drawPath(Arc(QPointF(30, 62), QPointF(50, 82), QPointF(70, 62)));
        break;
    case 1: {
        QPainterPath grin(QPointF(27, 58));
        grin.lineTo(73, 58);
        // The grin is a flat top edge closed by a cubic dipping to y 90. A white strip along its
        // top forms the teeth.
        grin.cubicTo(QPointF(72, 90), QPointF(28, 90), QPointF(27, 58));
        P.setPen(Stroke(Ink, 4));
        P.setBrush(MouthRed);
        P.drawPath(grin);
        P.setPen(Qt::NoPen);
        P.setBrush(Qt::white);
        P.drawRect(QRectF(32, 60, 36, 7));
        break;
    }
    case 2:
        P.setPen(Stroke(Ink, 4));
        P.setBrush(MouthRed);
        P.drawEllipse(QRectF(41, 58, 18, 22));
        break;
    case 3:
        P.drawLine(QPointF(34, 68), QPointF(66, 68));
        break;
    case 4:
        // The control point at y 56 lies above the ends at y 76, which gives a frown.
        P.drawPath(Arc(QPointF(31, 76), QPointF(50, 56), QPointF(69, 76)));
        break;
    default:
        P.setPen(Stroke(Ink, 3));
        P.setBrush(QColor(0xFF, 0x6B, 0x81));
        // The tongue is drawn first, so the smile stroke passes over its top edge.
        P.drawRoundedRect(QRectF(52, 64, 15, 20), 7, 7);
        P.setPen(Stroke(Ink, 6));
        P.setBrush(Qt::NoBrush);
        P.drawPath(Arc(QPointF(30, 62), QPointF(50, 76), QPointF(72, 62)));
        break;
    }
}

void DrawBlush(QPainter& P)
{
    P.setPen(Qt::NoPen);
    // The alpha of 150 lets the face colour show through the cheeks.
    P.setBrush(QColor(0xFF, 0x69, 0x82, 150));
    P.drawEllipse(QRectF(13, 52, 16, 9));
    P.drawEllipse(QRectF(71, 52, 16, 9));
}

void DrawFace(QPainter& P, int Index)
{
    const TFaceParts parts = PartsOf(Index);
    // The base disc is painted first because it fills the whole face; every later part lies on top
    // of it.
    DrawFaceBase(P, parts.Colour);
    if (parts.Blush)
        DrawBlush(P);
    DrawEyes(P, parts.Eyes);
    DrawMouth(P, parts.Mouth);
}

void DrawArrow(QPainter& P, bool Up)
{
    const QColor colour = Up ? QColor(0xE0, 0x20, 0x20) : QColor(0x1A, 0x9A, 0x3A);
    QPainterPath arrow;
    arrow.moveTo(50, 6);
    arrow.lineTo(90, 50);
    arrow.lineTo(66, 50);
    arrow.lineTo(66, 94);
    arrow.lineTo(34, 94);
    arrow.lineTo(34, 50);
    arrow.lineTo(10, 50);
    arrow.closeSubpath();
    P.save();
    // The arrow is defined pointing up. For down it is rotated 180° about the canvas centre (50,
    // 50). save and restore keep that rotation from reaching later drawing.
    if (!Up) {
        P.translate(50, 50);
        P.rotate(180);
        P.translate(-50, -50);
    }
    P.setPen(Stroke(colour.darker(140), 3));
    P.setBrush(colour);
    P.drawPath(arrow);
    P.restore();
}

void DrawThumb(QPainter& P, bool Up)
{
    P.save();
    // The hand is drawn as a thumbs-up, and the same half-turn about the centre makes the
    // thumbs-down.
    if (!Up) {
        P.translate(50, 50);
        P.rotate(180);
        P.translate(-50, -50);
    }
    P.setPen(Stroke(QColor(0x9A, 0x5B, 0x20), 4));
    P.setBrush(QColor(0xFF, 0xC8, 0x6B));
    QPainterPath hand(QPointF(34, 44));
    hand.lineTo(48, 10);
    hand.cubicTo(QPointF(60, 8), QPointF(62, 24), QPointF(58, 38));
    hand.lineTo(84, 40);
    hand.cubicTo(QPointF(94, 42), QPointF(92, 56), QPointF(86, 58));
    hand.lineTo(80, 88);
    hand.lineTo(34, 88);
    hand.closeSubpath();
    P.drawPath(hand);
    P.setBrush(QColor(0x3D, 0x7C, 0xE0));
    P.setPen(Stroke(QColor(0x25, 0x4E, 0x99), 4));
    P.drawRect(QRectF(10, 42, 22, 50));
    P.restore();
}

void DrawSun(QPainter& P)
{
    P.setPen(Stroke(QColor(0xF0, 0x8C, 0x00), 7));
    // This draws eight rays 45° apart, each running from radius 32 to radius 45, before the disc
    // is painted over their inner ends.
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        P.drawLine(QPointF(50 + 32 * std::cos(a), 50 + 32 * std::sin(a)),
                   QPointF(50 + 45 * std::cos(a), 50 + 45 * std::sin(a)));
    }
    P.setPen(Stroke(QColor(0xF0, 0x8C, 0x00), 3));
    P.setBrush(QColor(0xFF, 0xD0, 0x20));
    P.drawEllipse(QPointF(50, 50), 24, 24);
}

void DrawMoon(QPainter& P)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(46, 50), 40, 40);
    QPainterPath bite;
    bite.addEllipse(QPointF(66, 38), 34, 34);
    P.setPen(Stroke(QColor(0xC8, 0x96, 0x00), 3));
    P.setBrush(QColor(0xFF, 0xE0, 0x66));
    // The crescent is a disc with an offset disc cut out of it toward the upper right.
    P.drawPath(disc.subtracted(bite));
}

void DrawCloud(QPainter& P, const QColor& Colour)
{
    QPainterPath cloud;
    // With the winding fill and simplified(), the overlapping ellipses and the rectangle merge
    // into one outline, so the stroke follows only the outer edge.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QRectF(8, 30, 40, 34));
    cloud.addEllipse(QRectF(28, 12, 44, 44));
    cloud.addEllipse(QRectF(56, 28, 38, 36));
    cloud.addRect(QRectF(26, 44, 50, 20));
    P.setPen(Stroke(Colour.darker(150), 3));
    P.setBrush(Colour);
    P.drawPath(cloud.simplified());
}

void DrawRain(QPainter& P)
{
    DrawCloud(P, QColor(0xB0, 0xBC, 0xCC));
    P.setPen(Stroke(QColor(0x2F, 0x80, 0xED), 6));
    // Each drop runs 6 units left over its length, so the rain slants.
    for (double x : {30.0, 50.0, 70.0})
        P.drawLine(QPointF(x, 72), QPointF(x - 6, 90));
}

void DrawLightning(QPainter& P)
{
    QPainterPath bolt;
    bolt.moveTo(58, 4);
    bolt.lineTo(20, 56);
    bolt.lineTo(46, 56);
    bolt.lineTo(36, 96);
    bolt.lineTo(82, 40);
    bolt.lineTo(54, 40);
    bolt.closeSubpath();
    P.setPen(Stroke(QColor(0xC0, 0x80, 0x00), 3));
    P.setBrush(QColor(0xFF, 0xD6, 0x00));
    P.drawPath(bolt);
}

void DrawFlower(QPainter& P)
{
    P.setPen(Stroke(QColor(0x2E, 0x8B, 0x3A), 6));
    P.drawLine(QPointF(50, 60), QPointF(50, 96));
    P.setPen(Stroke(QColor(0xC2, 0x18, 0x5B), 2));
    P.setBrush(QColor(0xF0, 0x62, 0x92));
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
        P.drawEllipse(QPointF(50 + 20 * std::cos(a), 40 + 20 * std::sin(a)), 15, 15);
    }
    P.setBrush(QColor(0xFF, 0xD2, 0x3F));
    P.drawEllipse(QPointF(50, 40), 12, 12);
}

void DrawCoffee(QPainter& P)
{
    P.setPen(Stroke(QColor(0x99, 0x99, 0x99), 4));
    P.setBrush(Qt::NoBrush);
    for (double x : {36.0, 54.0})
        P.drawPath(Arc(QPointF(x, 30), QPointF(x + 10, 18), QPointF(x, 6)));
    P.setPen(Stroke(QColor(0x6D, 0x3B, 0x1E), 4));
    P.setBrush(QColor(0xFF, 0xFF, 0xFF));
    P.drawEllipse(QRectF(66, 46, 24, 26));
    P.setBrush(QColor(0xA0, 0x5A, 0x2C));
    // The handle ring is drawn before the mug body, so the body covers its inner half.
    P.drawRoundedRect(QRectF(14, 36, 58, 54), 10, 10);
    P.setBrush(QColor(0x4A, 0x2A, 0x14));
    P.drawEllipse(QRectF(16, 32, 54, 12));
}

void DrawGift(QPainter& P)
{
    P.setPen(Stroke(QColor(0x8E, 0x14, 0x2E), 3));
    P.setBrush(QColor(0xE0, 0x30, 0x50));
    P.drawRect(QRectF(14, 42, 72, 52));
    P.drawRect(QRectF(8, 30, 84, 16));
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xFF, 0xD2, 0x3F));
    P.drawRect(QRectF(44, 30, 12, 64));
    P.setPen(Stroke(QColor(0xC0, 0x8A, 0x00), 5));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QRectF(28, 12, 20, 18));
    P.drawEllipse(QRectF(52, 12, 20, 18));
}

void DrawCake(QPainter& P)
{
    P.setPen(Stroke(QColor(0x8A, 0x4B, 0x20), 3));
    P.setBrush(QColor(0xF7, 0xC7, 0x8E));
    P.drawRoundedRect(QRectF(12, 50, 76, 42), 6, 6);
    P.setBrush(QColor(0xFF, 0xB6, 0xC8));
    P.drawRoundedRect(QRectF(12, 46, 76, 16), 6, 6);
    P.setBrush(QColor(0x5C, 0xA8, 0xF0));
    P.drawRect(QRectF(46, 22, 8, 24));
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xFF, 0x8C, 0x00));
    P.drawEllipse(QRectF(44, 6, 12, 16));
}

void DrawBell(QPainter& P)
{
    QPainterPath bell(QPointF(14, 78));
    bell.cubicTo(QPointF(26, 66), QPointF(22, 14), QPointF(50, 14));
    bell.cubicTo(QPointF(78, 14), QPointF(74, 66), QPointF(86, 78));
    bell.closeSubpath();
    P.setPen(Stroke(QColor(0xB0, 0x78, 0x00), 4));
    P.setBrush(QColor(0xFF, 0xC8, 0x20));
    P.drawPath(bell);
    P.drawEllipse(QRectF(42, 78, 16, 14));
    P.drawEllipse(QRectF(45, 6, 10, 10));
}

void DrawClock(QPainter& P)
{
    P.setPen(Stroke(QColor(0x25, 0x4E, 0x99), 6));
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(50, 50), 42, 42);
    P.setPen(Stroke(Ink, 7));
    P.drawLine(QPointF(50, 50), QPointF(50, 24));
    P.drawLine(QPointF(50, 50), QPointF(70, 60));
}

void DrawTrophy(QPainter& P)
{
    P.setPen(Stroke(QColor(0xB0, 0x78, 0x00), 5));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QRectF(6, 18, 26, 28));
    P.drawEllipse(QRectF(68, 18, 26, 28));
    P.setPen(Stroke(QColor(0xB0, 0x78, 0x00), 3));
    P.setBrush(QColor(0xFF, 0xC8, 0x20));
    QPainterPath cup(QPointF(20, 10));
    cup.lineTo(80, 10);
    cup.cubicTo(QPointF(80, 50), QPointF(64, 62), QPointF(50, 62));
    cup.cubicTo(QPointF(36, 62), QPointF(20, 50), QPointF(20, 10));
    P.drawPath(cup);
    P.drawRect(QRectF(44, 62, 12, 16));
    P.drawRect(QRectF(28, 78, 44, 14));
}

void DrawCoin(QPainter& P)
{
    P.setPen(Stroke(QColor(0xB0, 0x78, 0x00), 4));
    P.setBrush(QColor(0xFF, 0xC8, 0x20));
    P.drawEllipse(QPointF(50, 50), 42, 42);
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QPointF(50, 50), 32, 32);
    P.setPen(Stroke(QColor(0x9A, 0x60, 0x00), 6));
    P.drawLine(QPointF(36, 28), QPointF(50, 48));
    P.drawLine(QPointF(64, 28), QPointF(50, 48));
    P.drawLine(QPointF(50, 48), QPointF(50, 74));
    P.drawLine(QPointF(38, 52), QPointF(62, 52));
    P.drawLine(QPointF(38, 62), QPointF(62, 62));
}

void DrawCandles(QPainter& P)
{
    struct TCandle
    {
        double X, Low, Open, Close, High;
    };
    const std::array<TCandle, 4> candles = {
        {{16, 70, 64, 50, 44}, {38, 60, 50, 58, 40}, {60, 56, 52, 30, 24}, {82, 40, 30, 14, 6}}};
    for (const TCandle& c : candles) {
        // Because y grows downward, a close above the open (a smaller y) means the price rose.
        // Rising candles are red and falling ones green, the same colours DrawArrow uses for up
        // and down. The first candle opens at 64 and closes at 50, so it is red, with a body from
        // y 50 that is 14 tall.
        const bool rising = c.Close < c.Open;
        const QColor colour = rising ? QColor(0xE0, 0x20, 0x20) : QColor(0x1A, 0x9A, 0x3A);
        P.setPen(Stroke(colour, 3));
        P.drawLine(QPointF(c.X, c.High), QPointF(c.X, c.Low));
        P.setBrush(colour);
        P.drawRect(QRectF(c.X - 7, std::min(c.Open, c.Close), 14, std::abs(c.Open - c.Close)));
    }
    P.setPen(Stroke(QColor(0x55, 0x55, 0x55), 3));
    P.drawLine(QPointF(4, 94), QPointF(96, 94));
}

void DrawTrend(QPainter& P)
{
    P.setPen(Stroke(QColor(0x55, 0x55, 0x55), 4));
    P.drawLine(QPointF(8, 6), QPointF(8, 92));
    P.drawLine(QPointF(8, 92), QPointF(94, 92));
    P.setPen(Stroke(QColor(0xE0, 0x20, 0x20), 7));
    QPainterPath line(QPointF(14, 78));
    line.lineTo(36, 56);
    line.lineTo(52, 66);
    line.lineTo(86, 22);
    P.setBrush(Qt::NoBrush);
    P.drawPath(line);
}

void DrawFire(QPainter& P)
{
    QPainterPath outer(QPointF(50, 96));
    outer.cubicTo(QPointF(14, 96), QPointF(6, 54), QPointF(34, 30));
    outer.cubicTo(QPointF(34, 46), QPointF(42, 50), QPointF(46, 48));
    outer.cubicTo(QPointF(40, 28), QPointF(52, 10), QPointF(62, 4));
    outer.cubicTo(QPointF(62, 30), QPointF(94, 44), QPointF(86, 72));
    outer.cubicTo(QPointF(82, 88), QPointF(68, 96), QPointF(50, 96));
    P.setPen(Stroke(QColor(0xC0, 0x30, 0x00), 3));
    P.setBrush(QColor(0xFF, 0x5A, 0x1F));
    P.drawPath(outer);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xFF, 0xD0, 0x30));
    P.drawEllipse(QRectF(36, 58, 28, 34));
}

void DrawCheck(QPainter& P)
{
    P.setPen(Stroke(QColor(0x1A, 0x9A, 0x3A), 16));
    QPainterPath tick(QPointF(14, 52));
    tick.lineTo(40, 78);
    tick.lineTo(88, 22);
    P.drawPath(tick);
}

void DrawCross(QPainter& P)
{
    P.setPen(Stroke(QColor(0xE0, 0x20, 0x20), 16));
    P.drawLine(QPointF(18, 18), QPointF(82, 82));
    P.drawLine(QPointF(82, 18), QPointF(18, 82));
}

void DrawBrokenHeart(QPainter& P)
{
    // The crack polygon covers the part of the canvas left of a zigzag running from top to bottom.
    // Intersecting it with the heart gives the left piece, and subtracting it gives the right
    // piece.
    QPainterPath crack(QPointF(50, 10));
    crack.lineTo(42, 36);
    crack.lineTo(56, 52);
    crack.lineTo(44, 70);
    crack.lineTo(50, 100);
    crack.lineTo(0, 100);
    crack.lineTo(0, 0);
    crack.closeSubpath();
    const QPainterPath heart = Heart(QPointF(50, 56), 60);
    P.setPen(Stroke(QColor(0x80, 0x10, 0x28), 3));
    P.setBrush(QColor(0xC0, 0x20, 0x40));
    P.save();
    P.translate(-5, 0);
    P.drawPath(heart.intersected(crack));
    P.restore();
    // The two halves are shifted 5 units apart to open the crack. This shift is never undone,
    // because nothing else is drawn after it.
    P.translate(5, 0);
    P.drawPath(heart.subtracted(crack));
}

void DrawSymbol(QPainter& P, int Index)
{
    // Each case sets its own pen; the brush starts cleared so that outline-only symbols are not
    // filled.
    P.setBrush(Qt::NoBrush);
    switch (Index) {
    case 0:
        P.setPen(Stroke(QColor(0xB0, 0x10, 0x30), 3));
        P.setBrush(QColor(0xE8, 0x1E, 0x4A));
        P.drawPath(Heart(QPointF(50, 56), 60));
        break;
    case 1:
        DrawBrokenHeart(P);
        break;
    case 2:
        P.setPen(Stroke(QColor(0xC0, 0x7A, 0x00), 3));
        P.setBrush(QColor(0xFF, 0xD0, 0x20));
        P.drawPath(Star(QPointF(50, 54), 46, 19));
        break;
    case 3:
        DrawSun(P);
        break;
    case 4:
        DrawMoon(P);
        break;
    case 5:
        DrawRain(P);
        break;
    case 6:
        DrawLightning(P);
        break;
    case 7:
        DrawFlower(P);
        break;
    case 8:
        DrawThumb(P, true);
        break;
    case 9:
        DrawThumb(P, false);
        break;
    case 10:
        DrawCoffee(P);
        break;
    case 11:
        DrawGift(P);
        break;
    case 12:
        DrawCake(P);
        break;
    case 13:
        DrawBell(P);
        break;
    case 14:
        DrawClock(P);
        break;
    case 15:
        DrawTrophy(P);
        break;
    case 16:
        DrawCoin(P);
        break;
    case 17:
        DrawArrow(P, true);
        break;
    case 18:
        DrawArrow(P, false);
        break;
    case 19:
        DrawCandles(P);
        break;
    case 20:
        DrawTrend(P);
        break;
    case 21:
        DrawFire(P);
        break;
    case 22:
        DrawCheck(P);
        break;
    default:
        // Index 23, the last symbol name, lands in this default case.
        DrawCross(P);
        break;
    }
}

void CheckNumber(int Number)
{
    // The number is checked before any index is derived, so every array access below stays in
    // range.
    if (Number < 1 || Number > TFacePainter::Count)
        throw std::out_of_range("faces are numbered 1 to 120");
}

} // namespace

QString TFacePainter::FileName(int Number)
{
    CheckNumber(Number);
    // The field width of 2 is a minimum, so 7 becomes "07.Gif" and 120 becomes "120.Gif".
    return QStringLiteral("%1.Gif").arg(Number, 2, 10, QLatin1Char('0'));
}

QString TFacePainter::Title(int Number)
{
    CheckNumber(Number);
    const int index = Number - 1;
    // Numbers after the faces map straight onto SymbolNames: number 97 is entry 0.
    if (index >= FaceCount)
        return SymbolNames[size_t(index - FaceCount)];
    const TFaceParts parts = PartsOf(index);
    // For example, number 51 has index 50, which gives EyeNames[2] followed by MouthNames[0] and
    // the blush suffix.
    return EyeNames[size_t(parts.Eyes)] + MouthNames[size_t(parts.Mouth)] +
           (parts.Blush ? QStringLiteral("脸红") : QString());
}

QImage TFacePainter::Draw(int Number)
{
    CheckNumber(Number);
    // A new QImage holds undefined pixels, so it is cleared to transparent before painting. The
    // premultiplied format is the one QPainter draws into fastest.
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // This maps the 100-unit canvas onto Size pixels in both directions.
    painter.scale(Size / FaceCanvas, Size / FaceCanvas);
    if (Number - 1 < FaceCount)
        DrawFace(painter, Number - 1);
    else
        DrawSymbol(painter, Number - 1 - FaceCount);
    // The painter is ended so that all drawing is finished before the image is returned.
    painter.end();
    return image;
}
