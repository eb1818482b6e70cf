/*
 * Checks that trade settings written by TTradeSettings::Save come back through Load as an equal
 * TTradeState, and that Save leaves the other keys of the same INI file alone. It also checks that
 * loading from an absent file empties the fields. A second test checks that TGoodsDictionary reads
 * a goods table from a database file, orders the rows by exchange, finds rows by code and reports
 * a file it cannot open.
 */
#include "core/TIniFile.h"
#include "support/TempDir.h"
#include "tools/TGoodsDictionary.h"
#include "tools/TTradeSettings.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace
{
using quillon::test::TempDir;

TEST(TTradeSettingsTest, SavedSettingsComeBackAndTheLoginKeysOfTheSectionStay)
{
    TempDir Dir;
    const QString File = Dir.file("Local.ini");
    Dir.write("Local.ini", "[tradeparam]\nUserName=zhang\nScale=3\n[Login]\nStart=2\n");
    TTradeState Saved;
    Saved.Account = "8001";
    Saved.GoodsCode = "RB";
    Saved.GoodsName = QStringLiteral("螺纹钢");
    Saved.Contract = "2405";
    Saved.Unit = "10";
    Saved.Capital = "250000";
    Saved.StopScale = "2";
    Saved.ProfitScale = "1.5";
    Saved.Period = "30";
    Saved.Entry = "3500"; // the trading area is not a setting
    {
        TIniFile Ini(File);
        TTradeSettings::Save(Ini, Saved);
    }
    TIniFile Ini(File);
    TTradeState Loaded;
    TTradeSettings::Load(Ini, Loaded);
    // Entry is cleared before comparing because Save does not write it, so Loaded never has it.
    Saved.Entry.clear();
    EXPECT_EQ(Loaded, Saved);
    EXPECT_EQ(Ini.ReadString("TradeParam", "UserName"), "zhang");
    EXPECT_EQ(Ini.ReadString("Login", "Start"), "2");
    // The capital is stored under the key spelled Captial, and this line pins that spelling in the
    // file.
    EXPECT_EQ(Ini.ReadString("TradeParam", "Captial"), "250000");

    TIniFile Empty(Dir.file("missing.ini"));
    // Blank starts as a copy of filled settings, so empty fields afterwards show that Load
    // overwrote them instead of skipping absent keys.
    TTradeState Blank = Saved;
    TTradeSettings::Load(Empty, Blank);
    EXPECT_TRUE(Blank.Account.isEmpty() && Blank.Capital.isEmpty() && Blank.Unit.isEmpty());
}

TEST(TTradeSettingsTest, TheGoodsDictionaryIsReadOrderedByExchangeAndAMissingFileIsReported)
{
    TempDir Dir;
    const QString File = Dir.file("Dict.mdb");
    {
        // A named SQLite connection builds the fixture. The inner scope ends Db and Q before
        // removeDatabase, so the connection is no longer in use when it is removed.
        QSqlDatabase Db = QSqlDatabase::addDatabase("QSQLITE", "dict-fixture");
        Db.setDatabaseName(File);
        ASSERT_TRUE(Db.open());
        QSqlQuery Q(Db);
        ASSERT_TRUE(Q.exec("CREATE TABLE t_goods (TypeEN varchar(10), Type varchar(20), Unit varchar(10), Belong varchar(20))"));
        ASSERT_TRUE(Q.exec(QStringLiteral("INSERT INTO t_goods VALUES ('RB','螺纹钢','10','上期所'),"
                                          "('C','玉米','10','大商所'),('CU','沪铜','5','上期所')")));
    }
    QSqlDatabase::removeDatabase("dict-fixture");

    TGoodsDictionary Goods;
    ASSERT_TRUE(Goods.Load(File));
    ASSERT_EQ(Goods.Rows().size(), 3);
    // Rows are ordered by the exchange column, so C from 大商所 lands last.
    EXPECT_EQ(Goods.Rows().last().Code, "C"); // 大商所 sorts after 上期所
    ASSERT_NE(Goods.Find("CU"), nullptr);
    EXPECT_EQ(Goods.Find("CU")->Unit, "5");
    EXPECT_EQ(Goods.Find("XX"), nullptr);

    QString Error;
    EXPECT_FALSE(Goods.Load(Dir.file("none.mdb"), &Error));
    EXPECT_TRUE(Error.contains("none.mdb"));
    // A failed Load keeps no rows from the earlier successful load.
    EXPECT_TRUE(Goods.Rows().isEmpty());
}
} // namespace
