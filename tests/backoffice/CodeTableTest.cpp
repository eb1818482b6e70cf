#include "backoffice/CommaList.h"
#include "backoffice/TBackOfficeSettings.h"
#include "backoffice/TCodeTable.h"
#include "core/TIniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct TReadCase
{
    TCodeTable Table;
    QVariant Stored;
    QString Label;
};

TEST(CodeTables, StoredValuesReadAsTheirLabels)
{
    const QVariant Null;
    const TReadCase Cases[] = {
        {TCodeTable::MarketType, Null, {}},
        {TCodeTable::MarketType, 5, {}},
        {TCodeTable::MarketType, 3, QStringLiteral("服务鱼")},
        {TCodeTable::MarketType, QStringLiteral(""), {}},
        {TCodeTable::Trait, 7, QStringLiteral("变色龙")},
        {TCodeTable::Trait, 0, QStringLiteral("孔雀")},
        {TCodeTable::Trait, Null, {}},
        {TCodeTable::Property, 0, QStringLiteral("期民")},
        {TCodeTable::Property, 9, QStringLiteral("非期民")},
        {TCodeTable::TradeMethod, 4, {}},
        {TCodeTable::TradeMethod, 1, QStringLiteral("波段")},
        {TCodeTable::QQState, 2, QStringLiteral("空号")},
        {TCodeTable::QQState, -1, {}},
        {TCodeTable::Sex, true, QStringLiteral("男")},
        {TCodeTable::Sex, 0, QStringLiteral("女")},
        {TCodeTable::Sex, Null, {}},
        {TCodeTable::YesNo, 1, QStringLiteral("是")},
        {TCodeTable::YesNo, false, QStringLiteral("否")},
    };
    for (const TReadCase& C : Cases)
        EXPECT_EQ(CodeTables::Label(C.Table, C.Stored), C.Label)
            << int(C.Table) << " " << C.Stored.toString().toStdString();
}

struct TWriteCase
{
    TCodeTable Table;
    QString Label;
    QVariant Stored;
};

TEST(CodeTables, LabelsWriteBackTheirStoredValues)
{
    const TWriteCase Cases[] = {
        {TCodeTable::MarketType, QStringLiteral("巨鲸"), 0},
        {TCodeTable::MarketType, QStringLiteral("大鱼"), 2},
        {TCodeTable::Trait, QStringLiteral("变色龙"), 4},
        {TCodeTable::Trait, QStringLiteral("猫头鹰"), 3},
        {TCodeTable::Trait, QString(), 0},
        {TCodeTable::Trait, QStringLiteral("狮子"), 4},
        {TCodeTable::Property, QString(), 0},
        {TCodeTable::Property, QStringLiteral("期民"), 0},
        {TCodeTable::Property, QStringLiteral("企业"), 1},
        {TCodeTable::TradeMethod, QStringLiteral("综合"), 3},
        {TCodeTable::TradeMethod, QStringLiteral("?"), 0},
        {TCodeTable::QQState, QStringLiteral("未加"), 1},
        {TCodeTable::Sex, QStringLiteral("男"), true},
        {TCodeTable::Sex, QStringLiteral("未知"), false},
        {TCodeTable::YesNo, QStringLiteral("是"), true},
        {TCodeTable::YesNo, QStringLiteral(""), false},
    };
    for (const TWriteCase& C : Cases)
        EXPECT_EQ(CodeTables::Value(C.Table, C.Label), C.Stored)
            << int(C.Table) << " " << C.Label.toStdString();
}

TEST(CommaListTest, ItemsMatchWholeAndIgnoringCase)
{
    const std::tuple<const char*, const char*, bool> Cases[] = {
        {"8", "0,81,88", false},   {"81", "0,81,88", true}, {"au", "AU,AG", true},
        {"AG", "AU AG", true},     {"A", "AU,AG", false},   {"x y", "\"x y\",z", true},
        {"x", "\"x y\",z", false}, {"", "", false},         {"0", "0", true},
    };
    for (const auto& [Item, List, In] : Cases)
        EXPECT_EQ(InCommaList(QString::fromUtf8(Item), QString::fromUtf8(List)), In)
            << Item << " in " << List;
    EXPECT_EQ(CommaList::Split(QStringLiteral(" a,,b  \"c,d\" ")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c,d")}));
}

TEST(BackOfficeSettingsTest, IniKeepsNoPasswordAndRoundTrips)
{
    quillon::test::TempDir Dir;
    const QString File = Dir.file(QStringLiteral("TVOption.ini"));
    TBackOfficeSettings S;
    S.Engine = TBackOfficeEngine::PostgreSQL;
    S.Host = QStringLiteral("db.example");
    S.Database = QStringLiteral("quillon");
    S.User = QStringLiteral("staff");
    {
        TIniFile Ini(File);
        S.Save(Ini);
    }
    const TBackOfficeSettings R = TBackOfficeSettings::Load(TIniFile(File));
    EXPECT_EQ(R.Engine, TBackOfficeEngine::PostgreSQL);
    EXPECT_EQ(R.Host, S.Host);
    EXPECT_EQ(R.EffectivePort(), 5432);
    EXPECT_EQ(R.SecretName(),
              QStringLiteral("backoffice:postgresql://staff@db.example:5432/quillon"));
    EXPECT_EQ(TBackOfficeSettings::Load(TIniFile(Dir.file(QStringLiteral("none.ini")))).Engine,
              TBackOfficeEngine::SQLite);
}

TEST(BackOfficeSettingsTest, UrlsNameEngineServerAndFile)
{
    auto Sqlite = TBackOfficeUrl::Parse(QStringLiteral("sqlite:///tmp/x%20y/bo.db"));
    ASSERT_TRUE(Sqlite);
    EXPECT_EQ(Sqlite->Settings.Engine, TBackOfficeEngine::SQLite);
    EXPECT_EQ(Sqlite->Settings.Database, QStringLiteral("/tmp/x y/bo.db"));

    auto Pg = TBackOfficeUrl::Parse(QStringLiteral("postgresql://u:p%40ss@127.0.0.1:5544/bo"));
    ASSERT_TRUE(Pg);
    EXPECT_EQ(Pg->Settings.Engine, TBackOfficeEngine::PostgreSQL);
    EXPECT_EQ(Pg->Settings.Port, 5544);
    EXPECT_EQ(Pg->Settings.User, QStringLiteral("u"));
    EXPECT_EQ(Pg->Password, QStringLiteral("p@ss"));
    EXPECT_EQ(Pg->Settings.Database, QStringLiteral("bo"));
    EXPECT_FALSE(Pg->Settings.Describe().contains(QStringLiteral("p@ss")));

    QString Error;
    for (const char* Bad : {"", "mysql://h/db", "postgresql://h/", "sqlite://", "no-scheme"}) {
        EXPECT_FALSE(TBackOfficeUrl::Parse(QString::fromUtf8(Bad), &Error)) << Bad;
        EXPECT_FALSE(Error.isEmpty()) << Bad;
    }
}

} // namespace
