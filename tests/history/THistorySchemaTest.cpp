/*
 * Checks the history file's layout and its creation: the template shipped beside the program has
 * the three message tables with the expected columns, no rows and a self-contained journal;
 * creating a file replaces an old one only on success; and several connections opening a freshly
 * created file at once all succeed. RawConnection reads each file over a separate connection so
 * the checks do not depend on the code under test.
 */
#include "HistoryFixture.h"

#include "history/THistoryConnection.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

using namespace quillon::test;

namespace {

QStringList Columns(const QSqlDatabase& Db, const QString& Table)
{
    QSqlQuery query(Db);
    query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Table));
    QStringList names;
    while (query.next())
        names << query.value(1).toString().toLower();
    return names;
}

} // namespace

// The build puts the empty history file beside the program; every new user starts from it.
TEST(THistorySchema, TheShippedTemplateHoldsTheThreeEmptyTables)
{
    const QString file = QStringLiteral(QUILLON_TEST_BIN_DIR "/Data/Data.mdb");
    ASSERT_TRUE(QFileInfo::exists(file));
    RawConnection raw(file);
    EXPECT_EQ(Columns(raw.Db(), "T_RoomMessages"),
              (QStringList{"id", "fromuser", "touser", "createtime", "content", "roomid", "deptid",
                           "font", "fromnickname"}));
    EXPECT_EQ(Columns(raw.Db(), "T_OrderHistory"),
              (QStringList{"id", "roomid", "userid", "deptid", "createtime", "content",
                           "contentcode", "font", "fromnickname"}));
    EXPECT_EQ(
        Columns(raw.Db(), "T_ImMessages"),
        (QStringList{"id", "fromuser", "touser", "createtime", "content", "font", "fromnickname"}));
    for (const char* table : {"T_RoomMessages", "T_OrderHistory", "T_ImMessages"})
        EXPECT_EQ(raw.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0) << table;
    // A single self-contained file, so copying it is all it takes to give a user one.
    EXPECT_EQ(raw.Scalar("PRAGMA journal_mode").toString(), "delete");
}

// The old file is not a database, so success means it was fully replaced by a file with the
// tables.
TEST(THistorySchema, CreatingReplacesAnOldFileOnlyWithACompleteOne)
{
    TempDir dir;
    const QString file = dir.file("Data.mdb");
    dir.write("Data.mdb", "an old file");
    ASSERT_TRUE(THistorySchema::CreateFile(file));
    {
        RawConnection raw(file);
        EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM T_ImMessages").toInt(), 0);
    }
    QString error;
    // Creating inside a missing folder must fail with an error text and must not leave that folder
    // behind.
    EXPECT_FALSE(THistorySchema::CreateFile(dir.file("no-such-folder/Data.mdb"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("no-such-folder")));
}

// A new user's file is opened by the writer and by the viewer or a search at the same moment;
// each of them must get it.
TEST(THistoryConnection, ConnectionsOpeningANewFileAtTheSameMomentAllOpen)
{
    // Races show only occasionally, so 50 rounds of 4 threads opening the same new file are run.
    constexpr int Rounds = 50;
    constexpr int Openers = 4;
    for (int round = 0; round < Rounds; ++round) {
        TempDir dir;
        const QString file = dir.file("Data.mdb");
        ASSERT_TRUE(THistorySchema::CreateFile(file));
        std::latch start(Openers);
        std::vector<QString> errors(Openers);
        std::vector<std::thread> threads;
        for (int i = 0; i < Openers; ++i) {
            threads.emplace_back([&, i] {
                THistoryConnection connection;
                // The latch releases all four threads together so their Open calls overlap as
                // closely as possible.
                start.arrive_and_wait();
                QString error;
                // Only the first connection passes true as the third argument; the others pass
                // false.
                if (!connection.Open(file, &error, i == 0))
                    errors[i] = error.isEmpty() ? QStringLiteral("failed") : error;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int i = 0; i < Openers; ++i)
            ASSERT_TRUE(errors[i].isEmpty())
                << "round " << round << ", connection " << i << ": " << errors[i].toStdString();
    }
}
