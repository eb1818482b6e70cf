#include "core/TServerSettings.h"

#include "core/TIniFile.h"

namespace {

const QString Section = QStringLiteral("Server");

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
    S.MaxMessageBytes = Ok && Cap > 0 ? Cap : 0;
    return S;
}

TServerSettings TServerSettings::LoadFile(const QString& FileName)
{
    return Load(TIniFile(FileName));
}

void TServerSettings::Save(TIniFile& Ini) const
{
    Ini.WriteString(Section, QStringLiteral("Host"), Host);
    Ini.WriteInteger(Section, QStringLiteral("Port"), Port);
    if (CodePage.isEmpty())
        Ini.DeleteKey(Section, QStringLiteral("CodePage"));
    else
        Ini.WriteString(Section, QStringLiteral("CodePage"), QString::fromLatin1(CodePage));
    if (MaxMessageBytes > 0)
        Ini.WriteString(Section, QStringLiteral("MaxMessageBytes"),
                        QString::number(MaxMessageBytes));
    else
        Ini.DeleteKey(Section, QStringLiteral("MaxMessageBytes"));
}
