#pragma once

#include <QString>

// The one place that names the program's files. Read-only installation data (faces, sounds,
// pictures, templates) lives beside the program, or, for a program installed into a system
// layout (bin/ and share/quillon/ below one prefix), in share/quillon/. Everything the program
// writes lives in the data root: the program folder when that is writable and the program is
// not installed, and the per-user application data folder otherwise. Folder paths end with "/" and
// are created, with their parents, when asked for; file paths are only composed. A folder that
// cannot be created throws std::runtime_error.
class TPathInfo
{
public:
    // BinPath and DataRoot may be given for tests; empty means the program's folder and the
    // rule above.
    explicit TPathInfo(const QString& BinPath = {}, const QString& DataRoot = {});

    QString BinPath() const { return FBinPath; }
    QString DataRoot() const { return FDataRoot; }
    // Where the read-only installation data is: BinPath, or the share/quillon/ folder of an
    // installed program.
    QString InstallDataPath() const { return FInstallDataPath; }
    bool IsInstalled() const { return FInstallDataPath != FBinPath; }

    QString ImagesPath() const;
    QString FacePath() const;
    QString CutScreenPath() const;
    QString SoundPath() const;
    QString DataPath() const;
    QString MusicPath() const;
    // The log folder, below the data root.
    QString LogPath() const;
    // Users/ + UserFolderName(UserID) + "/". A folder an older version made under the bare
    // ID is renamed to the escaped name the first time it is asked for.
    QString GetUserPath(const QString& UserID) const;

    QString FaceHtmlFile() const;
    QString WaitImgFile() const;
    QString ExpandFile() const;
    QString CollapseFile() const;
    QString GetWomanHeadFile(bool Online) const;
    QString GetManHeadFile(bool Online) const;
    QString NoticeSoundFile() const;
    QString MessageSoundFile() const;
    QString PubMessageSoundFile() const;
    QString CmdSoundFile() const;
    QString IMMessageSoundFile() const;
    QString RecordDataFile() const;
    QString DictDataFile() const;
    QString ConfigFile() const;
    QString TVOptionFile() const { return ConfigFile(); }
    QString LocalConfigFile() const;
    QString GetUserDataFile(const QString& UserID) const;
    QString GetUserConfigFile(const QString& UserID) const;
    QString GetSysNoticeFile(const QString& UserID) const;
    QString GetDeptNoticeFile(const QString& UserID) const;
    QString GetRoomNoticeFile(const QString& UserID) const;

private:
    static QString EnsureFolder(const QString& Path);

    QString FBinPath;
    QString FInstallDataPath;
    QString FDataRoot;
};

// The name of a user's folder below Users/. Letters, digits, "_", "-" and "." stand as they
// are, so plain login IDs keep the folder they always had; every other UTF-8 byte, and a
// leading ".", becomes "%" and two upper-case hex digits, which no ID can reach out of Users/
// with and no two IDs share. An empty ID gets "%", which no escaped name can be.
QString UserFolderName(const QString& UserID);

// The process-wide instance. QUILLON_BIN_DIR and QUILLON_DATA_DIR in the environment replace
// the program folder and the data root, which lets tests and the demo run from a build tree.
TPathInfo& PathInfo();
