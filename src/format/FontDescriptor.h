#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The font a chat message travels with. Colour is kept the way the wire carries it: red in the
// lowest byte, then green, then blue; a highest byte of 0xFF names a system colour.
struct TChatFont
{
    QString Name;
    int Size = 0; // points
    qint32 Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const TChatFont&) const = default;

    // Bridges to the font and colour dialogs of the windows.
    static TChatFont FromQFont(const QFont& Font, const QColor& Color);
    QFont ToQFont() const;
    QColor ToQColor() const;
};

// The descriptor as compact JSON: name, size, color, bold, italic, underline.
QString FontToJson(const TChatFont& Font);

// A descriptor is a few dozen characters; a longer one arrives only to cost parsing time.
inline constexpr qsizetype MaxFontDescriptorChars = 1024;

// The sizes the font dialog offers, in points.
inline constexpr int MinChatFontPoints = 6;
inline constexpr int MaxChatFontPoints = 72;

// Reads a descriptor; missing keys give an empty name, size 0, black and no styles, and a text
// that is empty, not a JSON object or longer than MaxFontDescriptorChars reads as an object
// without keys. Any other size is brought into the range of the font dialog: a sender's
// 100000-point font would fill the view with one letter.
TChatFont JsonToFont(const QString& Json);

// "#RRGGBB" from a wire colour; 255 gives "#FF0000".
QString ColorToHtml(qint32 Color);
