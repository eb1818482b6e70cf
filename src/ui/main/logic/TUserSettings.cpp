/*
 * Loads and saves the user's switches and talk font through TIniFile. Colours are stored as
 * Windows colour integers, and Save reports the outcome of the final UpdateFile.
 */
#include "ui/main/logic/TUserSettings.h"

#include "core/TIniFile.h"

namespace {
const QString Public = QStringLiteral("Public");
}

// Packs red into bits 0–7, green into 8–15 and blue into 16–23. For example, QColor(128, 0, 128)
// gives 128 + 128×65536 = 8388736.
int ColorToWinColor(const QColor& Color)
{
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}

QColor WinColorToColor(int Value)
{
    // Unpacks the same layout and ignores any bits above 23. For example, 8388736 gives red 128,
    // green 0 and blue 128.
    return QColor(Value & 0xff, (Value >> 8) & 0xff, (Value >> 16) & 0xff);
}

TUserSettings TUserSettings::Load(const QString& FileName)
{
    const TIniFile Ini(FileName);
    TUserSettings S;
    S.IsOpenMessage = Ini.ReadBool(Public, QStringLiteral("IsOpenMessage"), true);
    S.IsOpenRoomSound = Ini.ReadBool(Public, QStringLiteral("IsOpenRoomSound"), true);
    S.IsOpenImSound = Ini.ReadBool(Public, QStringLiteral("IsOpenImSound"), true);
    S.CloseToTray = Ini.ReadBool(Public, QStringLiteral("CloseToTray"), false);
    const QString Font = QStringLiteral("IMFont");
    S.IMMessageFont.setFamily(Ini.ReadString(Font, QStringLiteral("Name"), QStringLiteral("宋体")));
    S.IMMessageFont.setPointSize(Ini.ReadInteger(Font, QStringLiteral("Size"), 12));
    // The default 8388736 therefore yields the same colour as the struct's own default, 128, 0,
    // 128.
    S.IMMessageColor = WinColorToColor(Ini.ReadInteger(Font, QStringLiteral("Color"), 8388736));
    S.IMMessageFont.setBold(Ini.ReadBool(Font, QStringLiteral("Bold"), false));
    S.IMMessageFont.setItalic(Ini.ReadBool(Font, QStringLiteral("Italic"), false));
    S.IMMessageFont.setUnderline(Ini.ReadBool(Font, QStringLiteral("Underline"), false));
    return S;
}

bool TUserSettings::Save(const QString& FileName, QString* Error) const
{
    TIniFile Ini(FileName);
    Ini.WriteBool(Public, QStringLiteral("IsOpenMessage"), IsOpenMessage);
    Ini.WriteBool(Public, QStringLiteral("IsOpenRoomSound"), IsOpenRoomSound);
    Ini.WriteBool(Public, QStringLiteral("IsOpenImSound"), IsOpenImSound);
    Ini.WriteBool(Public, QStringLiteral("CloseToTray"), CloseToTray);
    const QString Font = QStringLiteral("ImFont");
    Ini.WriteString(Font, QStringLiteral("Name"), IMMessageFont.family());
    Ini.WriteInteger(Font, QStringLiteral("Size"), IMMessageFont.pointSize());
    Ini.WriteInteger(Font, QStringLiteral("Color"), ColorToWinColor(IMMessageColor));
    Ini.WriteBool(Font, QStringLiteral("Bold"), IMMessageFont.bold());
    Ini.WriteBool(Font, QStringLiteral("Italic"), IMMessageFont.italic());
    Ini.WriteBool(Font, QStringLiteral("Underline"), IMMessageFont.underline());
    // Save returns the result of UpdateFile, with the reason passed on through Error.
    return Ini.UpdateFile(Error);
}
