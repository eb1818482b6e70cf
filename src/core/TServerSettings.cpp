/*
 * Reads and writes the [Server] section of the settings file. Load turns empty or bad values into
 * defaults. Save deletes the keys whose value means the default, so the file shows only what was
 * set.
 */
#include "core/TServerSettings.h"

#include "core/TIniFile.h"

#include <QStringList>

namespace {

const QString Section = QStringLiteral("Server");

bool ReadSwitch(const QString& Text)
{
    // Only these, after trimming and lowering case, mean off: " OFF " and an empty value are off,
    // while "yes" or a misspelt "onn" turn encryption on.
    static const QStringList Off = {QString(), QStringLiteral("off"), QStringLiteral("0"),
                                    QStringLiteral("false"), QStringLiteral("no")};
    return !Off.contains(Text.trimmed().toLower());
}

void WriteOrDelete(TIniFile& Ini, const QString& Key, const QString& Value)
{
    if (Value.isEmpty())
        Ini.DeleteKey(Section, Key);
    else
        Ini.WriteString(Section, Key, Value);
}

} // namespace

QString TServerSettings::ConnectHost() const
{
    return Host.isEmpty() ? QStringLiteral("127.0.0.1") : Host;
}

TServerSettings TServerSettings::Load(const TIniFile& Ini)
{
    TServerSettings S;
    S.Host = Ini.ReadString(Section, QStringLiteral("Host")).trimmed();
    S.Port = Ini.ReadInteger(Section, QStringLiteral("Port"), DefaultPort);
    S.CodePage = Ini.ReadString(Section, QStringLiteral("CodePage")).trimmed().toLatin1();
    bool Ok = false;
    const qint64 Cap =
        Ini.ReadString(Section, QStringLiteral("MaxMessageBytes")).trimmed().toLongLong(&Ok);
    // A value that does not parse, such as "2MB", or one not above zero, such as "-5", is stored
    // as 0, which means the transport's own limit.
    S.MaxMessageBytes = Ok && Cap > 0 ? Cap : 0;
    S.Tls = ReadSwitch(Ini.ReadString(Section, QStringLiteral("Tls")));
    S.CaFile = Ini.ReadString(Section, QStringLiteral("CaFile")).trimmed();
    S.Pin = Ini.ReadString(Section, QStringLiteral("Pin")).trimmed();
    return S;
}

void TServerSettings::Save(TIniFile& Ini) const
{
    Ini.WriteString(Section, QStringLiteral("Host"), Host);
    Ini.WriteInteger(Section, QStringLiteral("Port"), Port);
    // Host and Port are written even when they hold their defaults. CodePage is removed when
    // empty, so the link's default code page applies.
    if (CodePage.isEmpty())
        Ini.DeleteKey(Section, QStringLiteral("CodePage"));
    else
        Ini.WriteString(Section, QStringLiteral("CodePage"), QString::fromLatin1(CodePage));
    if (MaxMessageBytes > 0)
        Ini.WriteString(Section, QStringLiteral("MaxMessageBytes"),
                        QString::number(MaxMessageBytes));
    else
        Ini.DeleteKey(Section, QStringLiteral("MaxMessageBytes"));
    WriteOrDelete(Ini, QStringLiteral("Tls"), Tls ? QStringLiteral("on") : QString());
    WriteOrDelete(Ini, QStringLiteral("CaFile"), CaFile);
    WriteOrDelete(Ini, QStringLiteral("Pin"), Pin);
}
