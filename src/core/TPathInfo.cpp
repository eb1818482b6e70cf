#include "TPathInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace {

QString WithSlash(QString Path)
{
    Path = QDir::fromNativeSeparators(Path.trimmed());
    if (!Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');
    return Path;
}

#ifndef QUILLON_INSTALLED_DATA
#define QUILLON_INSTALLED_DATA "../share/quillon"
#endif

// An installed program finds its data through the same relative step the installation made,
// so a package unpacked below any prefix works as well as one installed into /usr.
QString ChooseInstallDataPath(const QString& BinPath)
{
    const QString Installed =
        QDir::cleanPath(BinPath + QStringLiteral(QUILLON_INSTALLED_DATA)) + QLatin1Char('/');
    return QFileInfo(Installed + QStringLiteral("images")).isDir() ? Installed : BinPath;
}

// An installed program's folder is shared by every user (and writable to root, who must not
// fill /usr/bin with user folders), so only a program run from its own folder keeps its data
// there.
QString ChooseDataRoot(const QString& BinPath, bool Installed)
{
    if (!Installed && QFileInfo(BinPath).isWritable())
        return BinPath;
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool IsFolderSafe(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') ||
           C == '_' || C == '-' || C == '.';
}

// Before folder names were escaped, an ID was used as it stood. Such a folder is taken over
// when it is plainly one entry of Users/, so its owner keeps the history kept in it.
void AdoptUnescapedFolder(const QString& Users, const QString& UserID, const QString& Folder)
{
    if (UserID == Folder || UserID.isEmpty() || UserID == QStringLiteral(".") ||
        UserID == QStringLiteral("..") || UserID.contains(QLatin1Char('/')) ||
        UserID.contains(QLatin1Char('\\')) || UserID.contains(QChar(0)))
        return;
    const QString Old = Users + UserID;
    if (QFileInfo(Old).isDir() && !QFileInfo::exists(Users + Folder))
        QDir(Users).rename(UserID, Folder);
}

// The data root may be the program folder, which every account of the machine can read; what
// is written there about a user (history, settings, captures) is for that account alone. A
// folder an older version made readable to others is closed too.
QString EnsurePrivateFolder(const QString& Path)
{
    if (!QFileInfo(Path).isDir() && !QDir().mkpath(Path))
        throw std::runtime_error("cannot create folder " + Path.toStdString());
    const QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (QFile::permissions(Path) & Others)
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    return Path;
}

} // namespace

QString UserFolderName(const QString& UserID)
{
    if (UserID.isEmpty())
        return QStringLiteral("%");
    const QByteArray Bytes = UserID.toUtf8();
    QString Name;
    Name.reserve(Bytes.size());
    for (qsizetype I = 0; I < Bytes.size(); ++I) {
        const char C = Bytes[I];
        if (IsFolderSafe(C) && !(I == 0 && C == '.'))
            Name += QLatin1Char(C);
        else
            Name += QLatin1Char('%') +
                    QString::number(uchar(C), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return Name;
}

TPathInfo::TPathInfo(const QString& BinPath, const QString& DataRoot)
{
    FBinPath = WithSlash(BinPath.isEmpty() ? QCoreApplication::applicationDirPath() : BinPath);
    FInstallDataPath = ChooseInstallDataPath(FBinPath);
    FDataRoot = DataRoot.isEmpty() ? ChooseDataRoot(FBinPath, IsInstalled()) : WithSlash(DataRoot);
}

QString TPathInfo::EnsureFolder(const QString& Path)
{
    if (!QFileInfo(Path).isDir() && !QDir().mkpath(Path))
        throw std::runtime_error("cannot create folder " + Path.toStdString());
    return Path;
}

QString TPathInfo::ImagesPath() const
{
    return EnsureFolder(FInstallDataPath + QStringLiteral("images/"));
}
QString TPathInfo::FacePath() const
{
    return EnsureFolder(ImagesPath() + QStringLiteral("face/"));
}
QString TPathInfo::CutScreenPath() const
{
    return EnsurePrivateFolder(FDataRoot + QStringLiteral("images/CutScreen/"));
}
QString TPathInfo::SoundPath() const
{
    return EnsureFolder(FInstallDataPath + QStringLiteral("Sound/"));
}
QString TPathInfo::DataPath() const
{
    return EnsureFolder(FInstallDataPath + QStringLiteral("Data/"));
}
QString TPathInfo::MusicPath() const
{
    return EnsureFolder(FDataRoot + QStringLiteral("Musics/"));
}
QString TPathInfo::LogPath() const
{
    return EnsureFolder(FDataRoot + QStringLiteral("log/"));
}

QString TPathInfo::GetUserPath(const QString& UserID) const
{
    const QString users = EnsurePrivateFolder(FDataRoot + QStringLiteral("Users/"));
    const QString folder = UserFolderName(UserID);
    AdoptUnescapedFolder(users, UserID, folder);
    return EnsurePrivateFolder(users + folder + QLatin1Char('/'));
}

QString TPathInfo::FaceHtmlFile() const { return FacePath() + QStringLiteral("Face.html"); }
QString TPathInfo::WaitImgFile() const { return ImagesPath() + QStringLiteral("WaitImg.gif"); }
QString TPathInfo::ExpandFile() const { return ImagesPath() + QStringLiteral("Expand.bmp"); }
QString TPathInfo::CollapseFile() const { return ImagesPath() + QStringLiteral("Collapse.bmp"); }

QString TPathInfo::GetWomanHeadFile(bool Online) const
{
    return ImagesPath() + (Online ? QStringLiteral("WoMan.Png") : QStringLiteral("WoMan_.Png"));
}

QString TPathInfo::GetManHeadFile(bool Online) const
{
    return ImagesPath() + (Online ? QStringLiteral("Man.Png") : QStringLiteral("Man_.Png"));
}

QString TPathInfo::NoticeSoundFile() const { return SoundPath() + QStringLiteral("Notice.wav"); }
QString TPathInfo::MessageSoundFile() const { return SoundPath() + QStringLiteral("RoomMes.wav"); }
QString TPathInfo::PubMessageSoundFile() const { return SoundPath() + QStringLiteral("PubMes.wav"); }
QString TPathInfo::CmdSoundFile() const { return SoundPath() + QStringLiteral("CmdMes.wav"); }
QString TPathInfo::IMMessageSoundFile() const { return SoundPath() + QStringLiteral("IMMes.wav"); }
QString TPathInfo::RecordDataFile() const { return DataPath() + QStringLiteral("Data.mdb"); }
QString TPathInfo::DictDataFile() const { return DataPath() + QStringLiteral("Dict.mdb"); }
QString TPathInfo::ConfigFile() const { return FDataRoot + QStringLiteral("TVOption.ini"); }
QString TPathInfo::LocalConfigFile() const { return FDataRoot + QStringLiteral("Local.ini"); }

QString TPathInfo::GetUserDataFile(const QString& UserID) const
{
    return GetUserPath(UserID) + QStringLiteral("Data.mdb");
}

QString TPathInfo::GetUserConfigFile(const QString& UserID) const
{
    return GetUserPath(UserID) + QStringLiteral("user.db");
}

// The notice pages sit beside the history file with its full name as their prefix.
QString TPathInfo::GetSysNoticeFile(const QString& UserID) const
{
    return GetUserDataFile(UserID) + QStringLiteral("SysNotice.html");
}

QString TPathInfo::GetDeptNoticeFile(const QString& UserID) const
{
    return GetUserDataFile(UserID) + QStringLiteral("DeptNotice.html");
}

QString TPathInfo::GetRoomNoticeFile(const QString& UserID) const
{
    return GetUserDataFile(UserID) + QStringLiteral("RoomNotice.html");
}

TPathInfo& PathInfo()
{
    static TPathInfo instance(qEnvironmentVariable("QUILLON_BIN_DIR"),
                              qEnvironmentVariable("QUILLON_DATA_DIR"));
    return instance;
}
