/*
 * Converts the chat font descriptor between the Qt font and colour types, compact JSON and an HTML
 * colour. The wire colour packs red, green and blue into successive bytes; the helpers pull each
 * one out.
 */
#include "format/FontDescriptor.h"

#include "core/json/TJsonReader.h"
#include "core/json/TJsonWriter.h"

#include <algorithm>

namespace {

// For 0x00336699, red is 0x99, green 0x66 and blue 0x33.
int RedOf(qint32 Color)
{
    return Color & 0xFF;
}
int GreenOf(qint32 Color)
{
    return (Color >> 8) & 0xFF;
}
int BlueOf(qint32 Color)
{
    return (Color >> 16) & 0xFF;
}

// A style is on only for a JSON true; "true" as text or 1 is not one.
bool IsTrue(const TJsonValue& Value)
{
    return Value.Type() == TJsonType::Bool && Value.ToBool();
}

} // namespace

TChatFont TChatFont::FromQFont(const QFont& Font, const QColor& Color)
{
    TChatFont Result;
    Result.Name = Font.family();
    // A font sized in pixels has no point size; 96 dpi gives 3 points for 4 pixels.
    if (Font.pointSize() > 0)
        Result.Size = Font.pointSize();
    else if (Font.pixelSize() > 0)
        Result.Size = qRound(Font.pixelSize() * 0.75);
    // The reverse of RedOf, GreenOf and BlueOf. The highest byte stays 0.
    Result.Color = qint32(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
    Result.Bold = Font.bold();
    Result.Italic = Font.italic();
    Result.Underline = Font.underline();
    return Result;
}

QFont TChatFont::ToQFont() const
{
    QFont Font;
    // An empty name or a size of 0 keeps QFont's defaults.
    if (!Name.isEmpty())
        Font.setFamilies({Name});
    if (Size > 0)
        Font.setPointSize(Size);
    Font.setBold(Bold);
    Font.setItalic(Italic);
    Font.setUnderline(Underline);
    return Font;
}

QColor TChatFont::ToQColor() const
{
    return QColor(RedOf(Color), GreenOf(Color), BlueOf(Color));
}

QString FontToJson(const TChatFont& Font)
{
    TJsonWriter Writer;
    Writer.BeginObject()
        .AddString(u"name", Font.Name)
        .AddInt(u"size", Font.Size)
        .AddInt(u"color", Font.Color)
        .AddBool(u"bold", Font.Bold)
        .AddBool(u"italic", Font.Italic)
        .AddBool(u"underline", Font.Underline)
        .EndObject();
    return Writer.TakeText();
}

TChatFont JsonToFont(const QString& Json)
{
    TChatFont Font;
    TJsonDocument Doc;
    // Each rejected input returns the default-built font.
    if (Json.size() > MaxFontDescriptorChars || !Doc.Parse(Json) || !Doc.Root().IsObject())
        return Font;
    const TJsonValue Root = Doc.Root();
    Font.Name = Root.GetString(u"name");
    const qint64 Size = Root.GetInt64(u"size");
    // Size 0 stays 0, meaning no size. Values of 3 or less clamp to 6, and 100000 clamps to 72.
    Font.Size = Size == 0 ? 0 : int(std::clamp<qint64>(Size, MinChatFontPoints, MaxChatFontPoints));
    Font.Color = Root.GetInt(u"color");
    Font.Bold = IsTrue(Root[u"bold"]);
    Font.Italic = IsTrue(Root[u"italic"]);
    Font.Underline = IsTrue(Root[u"underline"]);
    return Font;
}

QString ColorToHtml(qint32 Color)
{
    // Colour 0x00336699 gives "#996633". Each byte is padded to two hex digits and upper-cased.
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(Color), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(Color), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(Color), 2, 16, QLatin1Char('0'))
        .toUpper();
}
