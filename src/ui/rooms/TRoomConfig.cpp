/*
 * Reads and writes one room's send-key choice and its three memo fonts in an INI section named by
 * the room ID. Loading first resets every font to its default, then lets each stored key override
 * the matching field, so a key missing from the file leaves the default in place. Saving writes
 * every field and ends with one UpdateFile call. All three fonts use the same key suffixes, told
 * apart by the Mes, Cmd and Notice prefixes.
 */
#include "TRoomConfig.h"

#include "core/TIniFile.h"

namespace {

constexpr int Purple = 8388736;

void LoadFont(const TIniFile& Ini, const QString& Section, const QString& Prefix, TChatFont& Font)
{
    // The copy keeps the values from before the load as fallbacks while Font's own fields are
    // overwritten. For example, a missing MesFontSize leaves the 12 from DefaultMesFont.
    const TChatFont initial = Font;
    Font.Name = Ini.ReadString(Section, Prefix + QStringLiteral("FontName"), initial.Name);
    Font.Size = Ini.ReadInteger(Section, Prefix + QStringLiteral("FontSize"), initial.Size);
    Font.Color = Ini.ReadInteger(Section, Prefix + QStringLiteral("FontColor"), initial.Color);
    Font.Bold = initial.Bold || Ini.ReadBool(Section, Prefix + QStringLiteral("FontBold"), false);
    Font.Italic =
        initial.Italic || Ini.ReadBool(Section, Prefix + QStringLiteral("FontItalic"), false);
    Font.Underline =
        initial.Underline || Ini.ReadBool(Section, Prefix + QStringLiteral("FontUnderline"), false);
}

void SaveFont(TIniFile& Ini, const QString& Section, const QString& Prefix, const TChatFont& Font)
{
    Ini.WriteString(Section, Prefix + QStringLiteral("FontName"), Font.Name);
    Ini.WriteInteger(Section, Prefix + QStringLiteral("FontSize"), Font.Size);
    Ini.WriteInteger(Section, Prefix + QStringLiteral("FontColor"), Font.Color);
    Ini.WriteBool(Section, Prefix + QStringLiteral("FontBold"), Font.Bold);
    Ini.WriteBool(Section, Prefix + QStringLiteral("FontItalic"), Font.Italic);
    Ini.WriteBool(Section, Prefix + QStringLiteral("FontUnderline"), Font.Underline);
}

} // namespace

TChatFont TRoomConfig::DefaultMesFont()
{
    return {QStringLiteral("宋体"), 12, Purple};
}

TChatFont TRoomConfig::DefaultCmdFont()
{
    return {QStringLiteral("宋体"), 11, 0, true};
}

TChatFont TRoomConfig::DefaultNoticeFont()
{
    return {QStringLiteral("宋体"), 12, Purple};
}

void TRoomConfig::LoadRoomConfig(const QString& ConfigFile, int RoomID)
{
    const TIniFile ini(ConfigFile);
    // The section name is the decimal room ID, so room 1024 reads and writes section [1024].
    // SaveRoomConfig builds the same string, which keeps loads and saves on the same section.
    const QString section = QString::number(RoomID);
    SendKeyIsEnter = ini.ReadBool(section, QStringLiteral("SendKeyIsEnter"), false);
    // The fonts are reset before reading, so loading a second room never takes the first room's
    // fonts as its fallbacks.
    MesFont = DefaultMesFont();
    CmdFont = DefaultCmdFont();
    NoticeFont = DefaultNoticeFont();
    LoadFont(ini, section, QStringLiteral("Mes"), MesFont);
    LoadFont(ini, section, QStringLiteral("Cmd"), CmdFont);
    LoadFont(ini, section, QStringLiteral("Notice"), NoticeFont);
}

bool TRoomConfig::SaveRoomConfig(const QString& ConfigFile, int RoomID, QString* Error) const
{
    TIniFile ini(ConfigFile);
    const QString section = QString::number(RoomID);
    ini.WriteBool(section, QStringLiteral("SendKeyIsEnter"), SendKeyIsEnter);
    SaveFont(ini, section, QStringLiteral("Mes"), MesFont);
    SaveFont(ini, section, QStringLiteral("Cmd"), CmdFont);
    SaveFont(ini, section, QStringLiteral("Notice"), NoticeFont);
    // The save reports whatever UpdateFile reports, and Error is passed straight through to it.
    return ini.UpdateFile(Error);
}
