#include "core/TPathInfo.h"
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
    EXPECT_EQ(paths.GetSysNoticeFile("abc"), bin.path() + "Users/abc/Data.mdbSysNotice.html");
    EXPECT_EQ(paths.GetDeptNoticeFile("abc"), bin.path() + "Users/abc/Data.mdbDeptNotice.html");
    EXPECT_EQ(paths.GetRoomNoticeFile("abc"), bin.path() + "Users/abc/Data.mdbRoomNotice.html");
    EXPECT_EQ(paths.GetUserConfigFile("abc"), bin.path() + "Users/abc/user.db");
    EXPECT_EQ(paths.GetWomanHeadFile(false), bin.path() + "images/WoMan_.Png");
    EXPECT_EQ(paths.GetManHeadFile(true), bin.path() + "images/Man.Png");
    EXPECT_EQ(paths.ConfigFile(), paths.TVOptionFile());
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
    EXPECT_EQ(paths.SoundPath(), bin.path() + "Sound/");
}

TEST(TPathInfo, ReadOnlyProgramFolderSendsWritesElsewhere)
{
    TempDir bin;
    QFile::setPermissions(bin.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(bin.path()).isWritable())
        GTEST_SKIP() << "running as a user who can write anywhere";
    TPathInfo paths(bin.path());
    EXPECT_NE(paths.DataRoot(), paths.BinPath());
    QFile::setPermissions(bin.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(TPathInfo, UncreatableFolderThrows)
{
    TempDir bin;
    bin.write("images", "a file where a folder should be");
    TPathInfo paths(bin.path());
    EXPECT_THROW(paths.FacePath(), std::runtime_error);
}
