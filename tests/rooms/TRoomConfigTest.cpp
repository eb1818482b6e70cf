/*
 * Checks per-room chat settings kept in one ini-style file: each room's values go under a section
 * named by its room ID, so rooms never share choices, and a room without a section gets the
 * defaults. Loading keeps the instruction memo's font bold whatever was saved, and a save that
 * cannot write the file returns false with a reason naming it.
 */
#include "ui/rooms/TRoomConfig.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(TRoomConfig, DefaultsWhenTheRoomHasNoSection)
{
    quillon::test::TempDir dir;
    TRoomConfig config;
    // The file does not exist yet, so every value comes from the defaults.
    config.LoadRoomConfig(dir.file(QStringLiteral("user.db")), 5);
    EXPECT_FALSE(config.SendKeyIsEnter);
    EXPECT_EQ(config.MesFont, (TChatFont{QStringLiteral("宋体"), 12, 8388736}));
    EXPECT_EQ(config.CmdFont, (TChatFont{QStringLiteral("宋体"), 11, 0, true}));
    EXPECT_EQ(config.NoticeFont, (TChatFont{QStringLiteral("宋体"), 12, 8388736}));
}

TEST(TRoomConfig, EachRoomRestoresWhatWasChosenInIt)
{
    quillon::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("user.db"));
    TRoomConfig first;
    first.SendKeyIsEnter = true;
    first.MesFont = {QStringLiteral("黑体"), 16, 255, true, true, true};
    first.NoticeFont.Italic = true;
    // Written under section "1001", as the direct read below confirms.
    first.SaveRoomConfig(file, 1001);

    TRoomConfig reopened;
    reopened.LoadRoomConfig(file, 1001);
    EXPECT_TRUE(reopened.SendKeyIsEnter);
    EXPECT_EQ(reopened.MesFont, first.MesFont);
    EXPECT_EQ(reopened.NoticeFont, first.NoticeFont);

    TRoomConfig other;
    // Same file, another room: nothing chosen for 1001 reaches 1002.
    other.LoadRoomConfig(file, 1002);
    EXPECT_FALSE(other.SendKeyIsEnter);
    EXPECT_EQ(other.MesFont, TRoomConfig::DefaultMesFont());

    // The raw file holds the font size as a plain integer under the room's ID.
    EXPECT_EQ(TIniFile(file).ReadInteger(QStringLiteral("1001"), QStringLiteral("MesFontSize"), 0),
              16);
}

TEST(TRoomConfig, AStoredFalseStyleCannotClearTheInstructionMemosBold)
{
    quillon::test::TempDir dir;
    const QString file = dir.file(QStringLiteral("user.db"));
    TRoomConfig saved;
    // False is saved, yet loading still gives bold; the message font keeps its stored false.
    saved.CmdFont.Bold = false;
    saved.SaveRoomConfig(file, 3);
    TRoomConfig loaded;
    loaded.LoadRoomConfig(file, 3);
    EXPECT_TRUE(loaded.CmdFont.Bold);
    EXPECT_FALSE(loaded.MesFont.Bold);
}

TEST(TRoomConfig, ASaveThatCannotReachTheDiskSaysWhy)
{
    quillon::test::TempDir dir;
    // A file named blocker sits where the path needs a folder, so user.db cannot be created
    // beneath it.
    dir.write(QStringLiteral("blocker"), "a file where the user's folder should be");
    QString error;
    EXPECT_FALSE(
        TRoomConfig().SaveRoomConfig(dir.file(QStringLiteral("blocker/user.db")), 1, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("user.db"))) << error.toStdString();
}
