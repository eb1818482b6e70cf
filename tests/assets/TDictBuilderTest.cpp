/*
 * Tests TDictBuilder::Build, which runs an SQL script into a dictionary file. Every statement of
 * the script must run. A failing script throws std::runtime_error and leaves the earlier file
 * unchanged, with no other files left in the folder.
 */
#include "gen/TDictBuilder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <stdexcept>

using quillon::test::TempDir;

namespace {

QStringList Names(const QString& File)
{
    QStringList names;
    {
        // The database handle and query live in an inner scope so they are gone before
        // removeDatabase runs; otherwise Qt reports the connection as still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "dict-test");
        db.setDatabaseName(File);
        EXPECT_TRUE(db.open());
        QSqlQuery query(QStringLiteral("select Type from t_goods order by rowid"), db);
        while (query.next())
            names.append(query.value(0).toString());
    }
    QSqlDatabase::removeDatabase("dict-test");
    return names;
}

} // namespace

TEST(TDictBuilder, RunsEveryStatementOfTheScript)
{
    TempDir dir;
    // Semicolons inside a quoted value and inside a comment must not split statements. A multi-row
    // INSERT counts as one statement, and the last statement needs no semicolon.
    const QString script = QStringLiteral("-- goods\n"
                                          "CREATE TABLE t_goods (TypeEN TEXT, Type TEXT);\n"
                                          "INSERT INTO t_goods VALUES\n"
                                          "    ('cu', '铜;紫铜'),\n"
                                          "    ('al', '铝');\n"
                                          "-- a closing comment;\n"
                                          "INSERT INTO t_goods VALUES ('zn', '锌')");
    TDictBuilder::Build(script, dir.file("Dict.mdb"));
    EXPECT_EQ(Names(dir.file("Dict.mdb")), QStringList({"铜;紫铜", "铝", "锌"}));
}

TEST(TDictBuilder, FailedBuildKeepsThePreviousDictionary)
{
    TempDir dir;
    const QString target = dir.file("Dict.mdb");
    TDictBuilder::Build(QStringLiteral("CREATE TABLE t_goods (Type TEXT);\n"
                                       "INSERT INTO t_goods VALUES ('铜');\n"),
                        target);
    EXPECT_THROW(TDictBuilder::Build(QStringLiteral("CREATE TABLE t_goods (Type TEXT);\n"
                                                    "INSERT INTO t_goods VALUES ('铝');\n"
                                                    "INSERT INTO no_such_table VALUES (1);\n"),
                                     target),
                 std::runtime_error);
    // Neither the new table nor the '铝' row reached the file, so the failed script was not applied
    // in part.
    EXPECT_EQ(Names(target), QStringList({"铜"}));
    // Only Dict.mdb remains, so any file used while building is gone after the failure.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Dict.mdb"}));
    // A script holding nothing but a comment also throws.
    EXPECT_THROW(TDictBuilder::Build(QStringLiteral("-- nothing\n"), target), std::runtime_error);
}
