/*
 * Tests TPathInfo, which derives the program's folders and files from the program folder and an
 * optional data root. Folder getters create their folder on demand and throw when they cannot.
 * File getters only compose a path. Bundled files are read beside the program or from
 * share/quillon when installed, while written files go to the data root. A user ID is escaped into
 * a folder name that stays inside Users/, and a folder still under the unescaped name is renamed.
 * User folders and written settings files are narrowed to their owner.
 */
#include "core/TPathInfo.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using quillon::test::TempDir;

TEST(TPathInfo, FoldersAreCreatedWhenAskedFor)
{
    TempDir bin;
    TPathInfo paths(bin.path());
    // Constructing the object creates no folders.
    EXPECT_FALSE(QFileInfo::exists(bin.file("images")));
    EXPECT_EQ(paths.FacePath(), bin.path() + "images/face/");
    EXPECT_TRUE(QFileInfo(bin.file("images/face")).isDir());

    EXPECT_EQ(paths.GetUserPath("abc"), bin.path() + "Users/abc/");
    EXPECT_TRUE(QFileInfo(bin.file("Users/abc")).isDir());
}

TEST(TPathInfo, FilePathsAreComposedNotCreated)
{
    TempDir bin;
    TPathInfo paths(bin.path());
    // Each notice name is "Data.mdb" followed directly by its suffix.
    EXPECT_EQ(paths.GetSysNoticeFile("abc"), bin.path() + "Users/abc/Data.mdbSysNotice.html");
    EXPECT_EQ(paths.GetDeptNoticeFile("abc"), bin.path() + "Users/abc/Data.mdbDeptNotice.html");
    EXPECT_EQ(paths.GetRoomNoticeFile("abc"), bin.path() + "Users/abc/Data.mdbRoomNotice.html");
    EXPECT_EQ(paths.GetUserConfigFile("abc"), bin.path() + "Users/abc/user.db");
    // Passing false gives the name with a trailing underscore; true gives the plain name.
    EXPECT_EQ(paths.GetWomanHeadFile(false), bin.path() + "images/WoMan_.Png");
    EXPECT_EQ(paths.GetManHeadFile(true), bin.path() + "images/Man.Png");
    EXPECT_EQ(paths.ConfigFile(), paths.TVOptionFile());
    // Composing the data file path does not create the file.
    EXPECT_FALSE(QFileInfo::exists(paths.GetUserDataFile("abc")));
}

TEST(TPathInfo, WrittenFilesGoToTheDataRootWhenGiven)
{
    TempDir bin;
    TempDir data;
    TPathInfo paths(bin.path(), data.path());
    EXPECT_EQ(paths.GetUserPath("u1"), data.path() + "Users/u1/");
    EXPECT_EQ(paths.CutScreenPath(), data.path() + "images/CutScreen/");
    EXPECT_EQ(paths.MusicPath(), data.path() + "Musics/");
    EXPECT_EQ(paths.LocalConfigFile(), data.path() + "Local.ini");
    // Bundled sounds stay under the program folder even when a data root is given.
    EXPECT_EQ(paths.SoundPath(), bin.path() + "Sound/");
}

TEST(TPathInfo, ReadOnlyProgramFolderSendsWritesElsewhere)
{
    TempDir bin;
    QFile::setPermissions(bin.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A user who can write to any folder would make the check meaningless, so the test is skipped.
    if (QFileInfo(bin.path()).isWritable())
        GTEST_SKIP() << "running as a user who can write anywhere";
    TPathInfo paths(bin.path());
    EXPECT_NE(paths.DataRoot(), paths.BinPath());
    // Write permission is restored so the TempDir can remove the folder.
    QFile::setPermissions(bin.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(TPathInfo, UncreatableFolderThrows)
{
    TempDir bin;
    // A file named "images" blocks creating images/face.
    bin.write("images", "a file where a folder should be");
    TPathInfo paths(bin.path());
    EXPECT_THROW(paths.FacePath(), std::runtime_error);
}

TEST(TPathInfo, UserFolderNamesStayInsideUsers)
{
    // Escaping uses percent codes. A leading dot, separators, '%', blanks and non-ASCII bytes are
    // encoded, and an empty ID becomes "%". For example "../x" becomes "%2E.%2Fx": only the first
    // dot is escaped, and '/' becomes %2F.
    const struct
    {
        QString UserID;
        QString Folder;
    } cases[] = {
        {"abc", "abc"},
        {"Zhang_San-01.vip", "Zhang_San-01.vip"},
        {"../x", "%2E.%2Fx"},
        {"..", "%2E."},
        {".", "%2E"},
        {".hidden", "%2Ehidden"},
        {"a/b", "a%2Fb"},
        {"a\\b", "a%5Cb"},
        {"50%", "50%25"},
        {"a b", "a%20b"},
        {QString::fromUtf8("张"), "%E5%BC%A0"},
        {"", "%"},
    };
    TempDir bin;
    TPathInfo paths(bin.path());
    QStringList seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.UserID.toStdString());
        EXPECT_EQ(UserFolderName(c.UserID), c.Folder);
        const QString path = paths.GetUserPath(c.UserID);
        EXPECT_EQ(path, bin.path() + "Users/" + c.Folder + "/");
        // The folder's parent must be Users/ itself, whatever the ID contains.
        EXPECT_EQ(QFileInfo(path.chopped(1)).dir().absolutePath(),
                  QDir(bin.file("Users")).absolutePath());
        // Distinct IDs must never share a folder.
        EXPECT_FALSE(seen.contains(c.Folder));
        seen << c.Folder;
    }
    // The "../x" case must not have created a folder beside Users/.
    EXPECT_FALSE(QFileInfo::exists(bin.file("x")));
}

TEST(TPathInfo, FolderOfAnUnescapedIdIsTakenOverWithItsHistory)
{
    TempDir bin;
    const QString id = QString::fromUtf8("张 三");
    bin.write("Users/" + id + "/Data.mdb", "history");
    bin.write("x/Data.mdb", "not ours");
    TPathInfo paths(bin.path());
    // The data file is found because the old "Users/张 三" folder was moved under the escaped name,
    // as the next line checks.
    EXPECT_TRUE(QFileInfo::exists(paths.GetUserDataFile(id)));
    EXPECT_FALSE(QFileInfo::exists(bin.file("Users/" + id)));
    // An ID that names a place outside Users/ never adopts it.
    EXPECT_FALSE(QFileInfo::exists(paths.GetUserDataFile("../x")));
    EXPECT_TRUE(QFileInfo::exists(bin.file("x/Data.mdb")));
}

// A package lays the program out as bin/quillon and share/quillon/...; the program finds its
// data there, and keeps what it writes out of the shared folders even when (as root) it could
// write to them.
TEST(TPathInfo, InstalledProgramReadsShareAndWritesToTheUsersFolder)
{
    TempDir prefix;
    QDir().mkpath(prefix.file("bin"));
    QDir().mkpath(prefix.file("share/quillon/images/face"));
    TPathInfo paths(prefix.file("bin"));
    // The share/quillon folder beside bin marks an installed layout.
    EXPECT_TRUE(paths.IsInstalled());
    EXPECT_EQ(paths.InstallDataPath(), prefix.path() + "share/quillon/");
    EXPECT_EQ(paths.FaceHtmlFile(), prefix.path() + "share/quillon/images/face/Face.html");
    EXPECT_EQ(paths.NoticeSoundFile(), prefix.path() + "share/quillon/Sound/Notice.wav");
    EXPECT_EQ(paths.DictDataFile(), prefix.path() + "share/quillon/Data/Dict.mdb");
    // Without a given data root, writes go somewhere outside the install prefix.
    EXPECT_FALSE(paths.DataRoot().startsWith(prefix.path()));

    TempDir data;
    TPathInfo given(prefix.file("bin"), data.path());
    EXPECT_EQ(given.LogPath(), data.path() + "log/");
    EXPECT_EQ(given.CutScreenPath(), data.path() + "images/CutScreen/");
}

TEST(TPathInfo, ProgramRunFromItsBuildFolderKeepsEverythingBesideItself)
{
    TempDir bin;
    TPathInfo paths(bin.path());
    EXPECT_FALSE(paths.IsInstalled());
    EXPECT_EQ(paths.InstallDataPath(), paths.BinPath());
    EXPECT_EQ(paths.DataRoot(), paths.BinPath());
    EXPECT_EQ(paths.LogPath(), bin.path() + "log/");
}

// The data root may be the program folder, which every account of the machine can read.
TEST(TPathInfo, WhatIsKeptAboutAUserIsReadableByItsOwnerAlone)
{
    const QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    TempDir bin;
    ASSERT_TRUE(QDir().mkpath(bin.file("Users/old")));
    // The existing folder and file first get read bits for others, so the checks below show that
    // those bits are removed, not just never set.
    QFile::setPermissions(bin.file("Users/old"), QFile::permissions(bin.file("Users/old")) |
                                                     QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther);
    bin.write("Local.ini", "[Login]\nUser=old\n");
    QFile::setPermissions(bin.file("Local.ini"),
                          QFile::permissions(bin.file("Local.ini")) | QFileDevice::ReadOther);
    TPathInfo paths(bin.path());
    // The test only means something when the program folder is the data root.
    ASSERT_EQ(paths.DataRoot(), paths.BinPath());

    // Asking for each folder is enough to narrow its permissions.
    for (const QString& Folder : {paths.GetUserPath("abc"), paths.GetUserPath("old"),
                                  bin.file("Users"), paths.CutScreenPath()})
        EXPECT_EQ(QFile::permissions(Folder) & Others, 0) << Folder.toStdString();

    for (const QString& File : {paths.LocalConfigFile(), paths.GetUserConfigFile("abc")}) {
        TIniFile Ini(File);
        Ini.WriteString("Login", "User", "abc");
        // The written settings file may be read by its owner alone and stays writable by that
        // owner.
        ASSERT_TRUE(Ini.UpdateFile());
        EXPECT_EQ(QFile::permissions(File) & Others, 0) << File.toStdString();
        EXPECT_TRUE(QFile::permissions(File) & QFileDevice::WriteOwner);
    }
}
