/*
 * Checks the room schedule store against T_ChatRoom on each engine, and checks the model's write
 * bookkeeping without any database. The model keeps edits in memory. Pending(row) takes a snapshot
 * of a dirty row, the caller writes it, and Saved(snapshot, id) reports the answer back.
 * QueueWrite and NextWrite line up the rows the user has left so they are written one at a time.
 * The model tests follow rows that are edited, removed or queued again while a write is still out.
 */
#include "BackOfficeFixture.h"

#include "backoffice/TRoomScheduleModel.h"
#include "backoffice/TSqlStatement.h"

namespace quillon::test {
namespace {

using RoomScheduleTest = BackOfficeTest;

// Counts the rooms; the error is ignored.
int Rooms(QSqlDatabase Db)
{
    return TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM T_ChatRoom"))
        .Scalar(Db, nullptr)
        .toInt();
}

TEST_P(RoomScheduleTest, RowsAreWrittenWhenSubmittedAndComeBackAsWritten)
{
    // One room with an old password, so the write can be seen replacing it.
    Exec(QStringLiteral(
             "INSERT INTO T_ChatRoom (RoomName, UserID, RoomPwd, PVisits) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("黄金课堂"), QStringLiteral("zhuanjia01"), QStringLiteral("old"), 7});
    const TRoomScheduleStore Store(Db());
    QString Error;
    TRoomScheduleModel Model;
    Model.SetRows(Store.Rows(&Error));
    ASSERT_TRUE(Error.isEmpty()) << Error.toStdString();
    ASSERT_EQ(Model.rowCount(), 1);
    EXPECT_EQ(Model.headerData(TRoomScheduleModel::ColSDate, Qt::Horizontal, Qt::DisplayRole),
              "课程开始时间");
    EXPECT_FALSE(Model.flags(Model.index(0, TRoomScheduleModel::ColRoomID)) & Qt::ItemIsEditable);
    const QModelIndex Pwd = Model.index(0, TRoomScheduleModel::ColRoomPwd);
    // The password is masked for display and empty for editing, so an editor never starts with the
    // stored value.
    EXPECT_EQ(Model.data(Pwd, Qt::DisplayRole), "******");
    EXPECT_EQ(Model.data(Pwd, Qt::EditRole), "");
    EXPECT_FALSE(Model.Pending(0));

    // An edit stays in the grid until the row is written; then one row is written.
    const QDateTime Start(QDate(2027, 1, 4), QTime(9, 0));
    // Stored and read back unchanged, this text shows that values are bound, not pasted into the
    // SQL.
    const QString Hostile = QStringLiteral("x'); DROP TABLE T_ChatRoom; --");
    ASSERT_TRUE(Model.setData(Model.index(0, TRoomScheduleModel::ColSDate), Start, Qt::EditRole));
    ASSERT_TRUE(Model.setData(Pwd, QStringLiteral("new"), Qt::EditRole));
    ASSERT_TRUE(
        Model.setData(Model.index(0, TRoomScheduleModel::ColRoomMark), Hostile, Qt::EditRole));
    // AppendRow returns the new row's index, here 1.
    const int Added = Model.AppendRow();
    ASSERT_TRUE(Model.setData(Model.index(Added, TRoomScheduleModel::ColRoomName),
                              QStringLiteral("白银"), Qt::EditRole));
    // Edits alone do not reach the database; the old password is still stored.
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT RoomPwd FROM T_ChatRoom")).Scalar(Db(), nullptr),
              "old");
    // For each row, the snapshot is written; Save fills Written.RoomID for a new row, and Saved
    // passes that id back to the model.
    for (const int Row : {0, Added}) {
        const auto Pending = Model.Pending(Row);
        ASSERT_TRUE(Pending);
        TScheduleRow Written = Pending->Data;
        ASSERT_TRUE(Store.Save(Written, &Error)) << Error.toStdString();
        Model.Saved(*Pending, Written.RoomID);
        EXPECT_FALSE(Model.IsDirty(Row));
    }
    // The appended row was inserted after the loaded one, so it got the larger id.
    EXPECT_GT(Model.Row(Added).RoomID, Model.Row(0).RoomID);

    const QList<TScheduleRow> Again = Store.Rows(&Error);
    ASSERT_EQ(Again.size(), 2);
    // Read back, the row equals the model's copy, including the new password, the start time and
    // the hostile text.
    EXPECT_EQ(Again[0], Model.Row(0));
    EXPECT_EQ(Again[0].RoomPwd, "new");
    EXPECT_EQ(Again[0].SDate, Start);
    EXPECT_EQ(Again[0].RoomMark, Hostile);
    EXPECT_EQ(Again[1].RoomName, QStringLiteral("白银"));

    ASSERT_TRUE(Store.Delete(Again[0].RoomID, &Error));
    EXPECT_EQ(Rooms(Db()), 1);
}

// Row 1 is written as 甲 and then renamed to 甲班 while that write is still out.
TEST(RoomScheduleModelTest, ARowEditedWhileItIsWrittenKeepsItsNewChanges)
{
    TRoomScheduleModel Model;
    Model.AppendRow();
    Model.setData(Model.index(Model.AppendRow(), TRoomScheduleModel::ColRoomName),
                  QStringLiteral("甲"), Qt::EditRole);
    const auto First = Model.Pending(1);
    ASSERT_TRUE(First);
    Model.setData(Model.index(1, TRoomScheduleModel::ColRoomName), QStringLiteral("甲班"),
                  Qt::EditRole);
    // The row above goes before the answer comes: the answer still finds its row.
    Model.RemoveRow(0);
    Model.Saved(*First, 41);
    ASSERT_EQ(Model.rowCount(), 1);
    EXPECT_EQ(Model.Row(0).RoomID, 41) << "the next write would insert the row again";
    // Still dirty because of the rename, and the next snapshot carries id 41, so it updates rather
    // than inserting again.
    ASSERT_TRUE(Model.IsDirty(0));
    const auto Second = Model.Pending(0);
    ASSERT_TRUE(Second);
    EXPECT_EQ(Second->Data.RoomName, QStringLiteral("甲班"));
    EXPECT_EQ(Second->Data.RoomID, 41);
    Model.Saved(*Second, 41);
    EXPECT_FALSE(Model.IsDirty(0));

    // A row deleted before its write is answered stays deleted.
    Model.setData(Model.index(0, TRoomScheduleModel::ColRoomName), QStringLiteral("乙"),
                  Qt::EditRole);
    const auto Third = Model.Pending(0);
    ASSERT_TRUE(Third);
    // The row goes before its answer arrives; Saved must not bring it back.
    Model.RemoveRow(0);
    Model.Saved(*Third, 41);
    EXPECT_EQ(Model.rowCount(), 0);
}

// Three rows with ids 1 to 3 and names 1 to 3.
TEST(RoomScheduleModelTest, RowsLeftAreWrittenInTurnAndNoChangeLeftIsDropped)
{
    TRoomScheduleModel Model;
    QList<TScheduleRow> Rows(3);
    for (int I = 0; I < 3; ++I) {
        Rows[I].RoomID = I + 1;
        Rows[I].RoomName = QString::number(I + 1);
    }
    Model.SetRows(Rows);
    const auto Edit = [&](int Row, const QString& Name) {
        Model.setData(Model.index(Row, TRoomScheduleModel::ColRoomName), Name, Qt::EditRole);
    };
    const auto NextName = [&] {
        const auto Next = Model.NextWrite();
        return Next ? Next->Data.RoomName : QStringLiteral("(none)");
    };

    Edit(1, QStringLiteral("b"));
    Model.QueueWrite(1);
    Edit(0, QStringLiteral("a"));
    Model.QueueWrite(0);
    // Row 2 has no change, so queuing it writes nothing.
    Model.QueueWrite(2); // left without changes: nothing to write
    const auto First = Model.NextWrite();
    ASSERT_TRUE(First);
    EXPECT_EQ(First->Data.RoomName, QStringLiteral("b"));
    // NextWrite does not take the row off the queue; it stays first until Saved answers it.
    EXPECT_EQ(NextName(), QStringLiteral("b")) << "a refused row stays first";

    // The user comes back to the row on its way to the database, changes it and leaves it
    // again before the answer.
    Edit(1, QStringLiteral("bb"));
    Model.QueueWrite(1);
    // Row 1 was changed to bb and queued again while b was being written; after b is answered, bb
    // must still come next.
    Model.Saved(*First, 2);
    const auto Second = Model.NextWrite();
    ASSERT_TRUE(Second);
    EXPECT_EQ(Second->Data.RoomName, QStringLiteral("bb")) << "the later change was dropped";
    Model.Saved(*Second, 2);

    // Changed during its write but not left yet: it waits for the user to leave it.
    const auto Third = Model.NextWrite();
    ASSERT_TRUE(Third);
    EXPECT_EQ(Third->Data.RoomName, QStringLiteral("a"));
    // Row 0 is changed during its write but not queued: it stays dirty, yet nothing is queued
    // until the user leaves it.
    Edit(0, QStringLiteral("aa"));
    Model.Saved(*Third, 1);
    EXPECT_TRUE(Model.IsDirty(0));
    EXPECT_FALSE(Model.HasQueuedWrites());
    Model.QueueWrite(0);
    EXPECT_EQ(NextName(), QStringLiteral("aa"));

    // A queued row deleted before its turn is passed over.
    Model.SetRows(Rows);
    Edit(2, QStringLiteral("c"));
    Model.QueueWrite(2);
    Edit(0, QStringLiteral("a"));
    Model.QueueWrite(0);
    Model.RemoveRow(2);
    EXPECT_EQ(NextName(), QStringLiteral("a"));
}

// Only the store test runs per engine; the model tests are plain TEST cases.
QUILLON_BACKOFFICE_ENGINES(RoomScheduleTest);

} // namespace
} // namespace quillon::test
