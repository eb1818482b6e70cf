#include "BackOfficeFixture.h"

#include "backoffice/TRoomScheduleModel.h"
#include "backoffice/TSqlStatement.h"

namespace quillon::test {
namespace {

using RoomScheduleTest = BackOfficeTest;

int Rooms(QSqlDatabase Db)
{
    return TSqlStatement(QStringLiteral("SELECT COUNT(*) FROM T_ChatRoom"))
        .Scalar(Db, nullptr)
        .toInt();
}

TEST_P(RoomScheduleTest, RowsAreWrittenWhenSubmittedAndComeBackAsWritten)
{
    Exec(QStringLiteral(
             "INSERT INTO T_ChatRoom (RoomName, UserID, RoomPwd, PVisits) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("黄金课堂"), QStringLiteral("zhuanjia01"), QStringLiteral("old"), 7});
    TRoomScheduleModel Model{TRoomScheduleStore(Db())};
    QString Error;
    ASSERT_TRUE(Model.Load(&Error)) << Error.toStdString();
    ASSERT_EQ(Model.rowCount(), 1);
    EXPECT_EQ(Model.headerData(TRoomScheduleModel::ColSDate, Qt::Horizontal, Qt::DisplayRole),
              "课程开始时间");
    EXPECT_FALSE(Model.flags(Model.index(0, TRoomScheduleModel::ColRoomID)) & Qt::ItemIsEditable);
    const QModelIndex Pwd = Model.index(0, TRoomScheduleModel::ColRoomPwd);
    EXPECT_EQ(Model.data(Pwd, Qt::DisplayRole), "******");
    EXPECT_EQ(Model.data(Pwd, Qt::EditRole), "");

    // An edit stays in the grid until the row is left; then one row is written.
    const QDateTime Start(QDate(2027, 1, 4), QTime(9, 0));
    const QString Hostile = QStringLiteral("x'); DROP TABLE T_ChatRoom; --");
    ASSERT_TRUE(Model.setData(Model.index(0, TRoomScheduleModel::ColSDate), Start, Qt::EditRole));
    ASSERT_TRUE(Model.setData(Pwd, QStringLiteral("new"), Qt::EditRole));
    ASSERT_TRUE(
        Model.setData(Model.index(0, TRoomScheduleModel::ColRoomMark), Hostile, Qt::EditRole));
    const int Added = Model.AppendRow();
    ASSERT_TRUE(Model.setData(Model.index(Added, TRoomScheduleModel::ColRoomName),
                              QStringLiteral("白银"), Qt::EditRole));
    EXPECT_EQ(TSqlStatement(QStringLiteral("SELECT RoomPwd FROM T_ChatRoom")).Scalar(Db(), nullptr),
              "old");
    ASSERT_TRUE(Model.SubmitRow(0, &Error)) << Error.toStdString();
    ASSERT_TRUE(Model.SubmitRow(Added, &Error)) << Error.toStdString();
    EXPECT_FALSE(Model.IsDirty(0));
    EXPECT_GT(Model.Row(Added).RoomID, Model.Row(0).RoomID);

    TRoomScheduleModel Again{TRoomScheduleStore(Db())};
    ASSERT_TRUE(Again.Load(&Error));
    ASSERT_EQ(Again.rowCount(), 2);
    EXPECT_EQ(Again.Row(0), Model.Row(0));
    EXPECT_EQ(Again.Row(0).RoomPwd, "new");
    EXPECT_EQ(Again.Row(0).SDate, Start);
    EXPECT_EQ(Again.Row(0).RoomMark, Hostile);
    EXPECT_EQ(Again.Row(1).RoomName, QStringLiteral("白银"));

    ASSERT_TRUE(Again.DeleteRow(0, &Error));
    EXPECT_EQ(Rooms(Db()), 1);
    const int Unsaved = Again.AppendRow();
    ASSERT_TRUE(Again.DeleteRow(Unsaved, &Error));
    EXPECT_EQ(Rooms(Db()), 1);
}

QUILLON_BACKOFFICE_ENGINES(RoomScheduleTest);

} // namespace
} // namespace quillon::test
