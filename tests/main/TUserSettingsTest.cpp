/*
 * Checks how TUserSettings reads and writes a user's ini file. A missing file gives the defaults
 * and is only created by Save. A round trip keeps every value and leaves sections the settings do
 * not own untouched. A save that cannot reach the disk returns false and reports which file
 * failed. Each test works in its own TempDir, so no test sees another's files.
 */
#include "ui/main/logic/TUserSettings.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

TEST(TUserSettingsTest, MissingFileGivesTheDefaultsAndSavingCreatesIt)
{
    TempDir Dir;
    const QString File = Dir.file(QStringLiteral("new-user/user.db"));
    const TUserSettings S = TUserSettings::Load(File);
    EXPECT_TRUE(S.IsOpenMessage);
    EXPECT_TRUE(S.IsOpenRoomSound);
    EXPECT_TRUE(S.IsOpenImSound);
    EXPECT_EQ(S.IMMessageFont.family(), QStringLiteral("宋体"));
    EXPECT_EQ(S.IMMessageFont.pointSize(), 12);
    EXPECT_EQ(ColorToWinColor(S.IMMessageColor), 8388736);
    EXPECT_FALSE(S.IMMessageFont.bold() || S.IMMessageFont.italic() || S.IMMessageFont.underline());
    EXPECT_FALSE(QFile::exists(File));

    // Save has to create the missing new-user folder itself, or the file could not be opened
    // below.
    S.Save(File);
    QFile Saved(File);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(Saved.readAll());
    // The exact text is matched, so the key order, the newline layout and booleans written as 1
    // are all part of the file format.
    EXPECT_TRUE(Text.contains(QStringLiteral("[Public]\nIsOpenMessage=1\n"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("[ImFont]\nName=宋体\nSize=12\nColor=8388736\n")))
        << Text.toStdString();
}

TEST(TUserSettingsTest, RoundTripKeepsEveryValueAndTheRoomSections)
{
    TempDir Dir;
    const QString File = Dir.file(QStringLiteral("user.db"));
    // Written by hand or an older client: the font section in another case, a room's own
    // section beside it.
    Dir.write(QStringLiteral("user.db"),
              "[PUBLIC]\nIsOpenRoomSound=0\n[IMFONT]\nName=Arial\nSize=9\nColor=255\nBold=1\n"
              "[Room_3]\nFontSize=14\n");
    // The section names in this file are upper case, yet they are still read, so the lookup
    // ignores case. IsOpenImSound is absent from the file and keeps its default of true.
    TUserSettings S = TUserSettings::Load(File);
    EXPECT_FALSE(S.IsOpenRoomSound);
    EXPECT_TRUE(S.IsOpenImSound);
    EXPECT_EQ(S.IMMessageFont.family(), QStringLiteral("Arial"));
    EXPECT_EQ(S.IMMessageFont.pointSize(), 9);
    EXPECT_EQ(S.IMMessageColor, QColor(255, 0, 0)); // red in the low byte
    EXPECT_TRUE(S.IMMessageFont.bold());

    S.IsOpenMessage = false;
    S.IMMessageFont.setItalic(true);
    S.IMMessageFont.setUnderline(true);
    S.IMMessageColor = QColor(1, 2, 3);
    S.Save(File);
    const TUserSettings Back = TUserSettings::Load(File);
    EXPECT_FALSE(Back.IsOpenMessage);
    EXPECT_FALSE(Back.IsOpenRoomSound);
    EXPECT_TRUE(Back.IMMessageFont.bold() && Back.IMMessageFont.italic() &&
                Back.IMMessageFont.underline());
    // QColor(1, 2, 3) is written as 0x030201: red goes in the lowest byte and blue in the third.
    EXPECT_EQ(ColorToWinColor(Back.IMMessageColor), 0x030201);
    const TIniFile Ini(File);
    // Room_3 is not one of TUserSettings' values, yet it survives the Save, so Save rewrites only
    // its own keys.
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Room_3"), QStringLiteral("FontSize"), 0), 14);
    // One font section, whatever case it was found in.
    QFile Saved(File);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    // A count of exactly one shows that the upper-case IMFONT section was replaced by the saved
    // one rather than left beside it.
    EXPECT_EQ(
        QString::fromUtf8(Saved.readAll()).count(QStringLiteral("font]"), Qt::CaseInsensitive), 1);
}

} // namespace

namespace {

TEST(TUserSettingsTest, ASaveThatCannotReachTheDiskSaysWhy)
{
    TempDir Dir;
    Dir.write(QStringLiteral("blocker"), "a file where the user's folder should be");
    QString Error;
    // The folder cannot be created because a plain file already holds its name, so Save returns
    // false and fills Error.
    EXPECT_FALSE(TUserSettings().Save(Dir.file(QStringLiteral("blocker/user.db")), &Error));
    EXPECT_TRUE(Error.contains(QStringLiteral("user.db"))) << Error.toStdString();
    // The same Error string is passed again; only the true return is checked here, not whether
    // Error was cleared.
    EXPECT_TRUE(TUserSettings().Save(Dir.file(QStringLiteral("u1/user.db")), &Error));
}

} // namespace
