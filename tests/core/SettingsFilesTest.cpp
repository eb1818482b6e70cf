/*
 * Tests the two settings holders. TOptionsSettings reads the options file once, into typed Server
 * and Limits values, and keeps the parsed ini for sections typed elsewhere. TLocalSettings gives
 * several writers one in-memory ini of the local file. Each Save writes everything pending and
 * reports a failure through an error text.
 */
#include "core/TIniFile.h"
#include "core/settings/TLocalSettings.h"
#include "core/settings/TOptionsSettings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using quillon::test::TempDir;

TEST(TOptionsSettingsTest, ReadOnceAsTheProgramStarts)
{
    TempDir Dir;
    Dir.write(QStringLiteral("TVOption.ini"),
              "[server]\nhost= 10.0.0.5 \nport=9000\n[Limits]\nMaxMessageChars=1000\n"
              "[Weibo]\nApiBase=http://api.test/\n");
    const TOptionsSettings Options =
        TOptionsSettings::Load(Dir.file(QStringLiteral("TVOption.ini")));
    // A later change of the file is not seen: the program reads its options once.
    Dir.write(QStringLiteral("TVOption.ini"), "[Server]\nPort=1\n");
    // A copy must carry the same values, so the loop checks both the original and the copy.
    const TOptionsSettings Copy = Options;
    for (const TOptionsSettings* Read : {&Options, &Copy}) {
        EXPECT_EQ(Read->Server().Host, QStringLiteral("10.0.0.5"));
        EXPECT_EQ(Read->Server().Port, 9000);
        EXPECT_EQ(Read->Limits().MaxMessageChars, 1000);
        // Section and key are asked for in lower case, while the file spells them "Weibo" and
        // "ApiBase".
        EXPECT_EQ(Read->Ini().ReadString(QStringLiteral("weibo"), QStringLiteral("apibase")),
                  QStringLiteral("http://api.test/"))
            << "sections typed above core are read from the same text";
    }

    // A missing file yields the same defaults as a default-constructed object.
    const TOptionsSettings Missing = TOptionsSettings::Load(Dir.file(QStringLiteral("none.ini")));
    EXPECT_EQ(Missing.Server().Port, TServerSettings::DefaultPort);
    EXPECT_EQ(Missing.Limits().MaxViewEntries, TContentLimits().MaxViewEntries);
    EXPECT_EQ(TOptionsSettings().Server().Port, TServerSettings::DefaultPort);
}

TEST(TLocalSettingsTest, WritersSharingTheFileKeepEachOthersChangesAndFailuresAreReported)
{
    TempDir Dir;
    const QString Path = Dir.file(QStringLiteral("Local.ini"));
    // User=zs is never written by this test, so finding it on disk afterwards shows that saving
    // keeps keys no writer touched.
    Dir.write(QStringLiteral("Local.ini"), "[Login]\nUser=zs\ntimes=3\n");
    TLocalSettings Local(Path);
    // The login form and the trade window write their own sections, in either order.
    Local.Ini().WriteInteger(QStringLiteral("Login"), QStringLiteral("times"), 4);
    Local.Ini().WriteString(QStringLiteral("TradeParam"), QStringLiteral("Captial"),
                            QStringLiteral("250000"));
    QString Error;
    ASSERT_TRUE(Local.Save(&Error)) << Error.toStdString();
    Local.Ini().WriteInteger(QStringLiteral("Login"), QStringLiteral("Start"), 2);
    // A second save after a further write must add Start without losing times or the TradeParam
    // section from the first save.
    ASSERT_TRUE(Local.Save(&Error)) << Error.toStdString();
    const TIniFile OnDisk(Path);
    EXPECT_EQ(OnDisk.ReadString(QStringLiteral("Login"), QStringLiteral("User")),
              QStringLiteral("zs"));
    EXPECT_EQ(OnDisk.ReadInteger(QStringLiteral("Login"), QStringLiteral("times"), 0), 4);
    EXPECT_EQ(OnDisk.ReadInteger(QStringLiteral("Login"), QStringLiteral("Start"), 0), 2);
    EXPECT_EQ(OnDisk.ReadString(QStringLiteral("TradeParam"), QStringLiteral("Captial")),
              QStringLiteral("250000"));

    // A plain file named "blocker" stands where the folder must go, so the folder cannot be
    // created and Save has to fail with a message.
    Dir.write(QStringLiteral("blocker"), "a file where the folder should be");
    TLocalSettings Blocked(Dir.file(QStringLiteral("blocker/Local.ini")));
    Blocked.Ini().WriteString(QStringLiteral("Login"), QStringLiteral("User"),
                              QStringLiteral("ls"));
    EXPECT_FALSE(Blocked.Save(&Error));
    EXPECT_FALSE(Error.isEmpty());
}
