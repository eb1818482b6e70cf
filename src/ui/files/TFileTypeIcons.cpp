/*
 * Paints the file-type icons of the shared-files list. Each look, a label and a band colour
 * indexed like FileIconIndex, is drawn at 16 and 32 pixels into one QIcon. All icons are built
 * together on the first call and kept for the life of the program.
 */
#include "ui/files/TFileTypeIcons.h"

#include "ui/files/logic/FileShareRules.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace {

struct TIconLook
{
    // Empty for the last, plain look, which draws no text.
    const char* Label;
    QRgb Band;
};

// In the order of FileIconIndex.
constexpr TIconLook Looks[FileIconCount] = {
    {"ZIP", 0xff8d6e34}, {"DOC", 0xff2b5797}, {"XLS", 0xff1e7145}, {"WEB", 0xffe0702b},
    {"BAT", 0xff3c3c3c}, {"INI", 0xff7a4fa0}, {"EXE", 0xffb4262b}, {"TXT", 0xff7f8c8d},
    {"DLL", 0xff16817a}, {"IMG", 0xffc2185b}, {"", 0xffb0b7bf},
};

QIcon Draw(const TIconLook& Look)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Scales the 16-pixel design. At 32 pixels, s is 2, so the page becomes 5, 1, 22 by 30 and
        // the band starts at y 17.
        const qreal s = size / 16.0;
        const QRectF page(2.5 * s, 0.5 * s, 11 * s, 15 * s);
        p.setPen(QPen(QColor(0x70, 0x78, 0x80), 1));
        p.setBrush(Qt::white);
        p.drawRect(page);
        const QRectF band(2.5 * s, 8.5 * s, 11 * s, 6 * s);
        p.fillRect(band, QColor::fromRgb(Look.Band));
        // Text appears only on the 32-pixel picture, at a 10-pixel font, because a 5-pixel font at
        // 16 pixels would not read. An empty label skips it.
        if (size >= 32 && Look.Label[0]) {
            QFont font = p.font();
            font.setPixelSize(int(5 * s));
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(band, Qt::AlignCenter, QString::fromLatin1(Look.Label));
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

const QIcon& FileTypeIcon(int Index)
{
    // Static local initialisation runs once, so every icon is painted only on the first call.
    static const std::array<QIcon, FileIconCount> icons = [] {
        std::array<QIcon, FileIconCount> all;
        for (int i = 0; i < FileIconCount; ++i)
            all[i] = Draw(Looks[i]);
        return all;
    }();
    // Out-of-range indexes are clamped. For example, -1 gives the first icon and 99 gives the
    // last, plain one.
    return icons[std::clamp(Index, 0, FileIconCount - 1)];
}
