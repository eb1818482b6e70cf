/*
 * Runs the room schedule window on a session with two rooms and checks when edits reach
 * T_ChatRoom. Moving the grid's current row writes the row that was left, Insert adds a row and
 * makes it current, and closing waits for the row still being edited to be written. A recording
 * message service must stay empty throughout.
 */
#include "BackOfficeFixture.h"
#include "WindowSupport.h"

#include "backoffice/TRoomScheduleModel.h"
#include "backoffice/TSqlStatement.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/backoffice/TfrmRoomSchedule.h"
#include "ui/common/TRecordingMessageBoxService.h"

#include <QDir>
#include <QTableView>
#include <QTest>

namespace quillon::test {
namespace {

using RoomScheduleWindowTest = BackOfficeTest;

// Name of a room by id; an unknown id gives an empty string.
QString Name(QSqlDatabase Db, int RoomID)
{
    return TSqlStatement(QStringLiteral("SELECT RoomName FROM T_ChatRoom WHERE RoomID = ?"),
                         {RoomID})
        .Scalar(Db, nullptr)
        .toString();
}

TEST_P(RoomScheduleWindowTest, LeavingARowWritesItAndInsertAddsOne)
{
    for (const char* Room : {"甲", "乙"})
        Exec(QStringLiteral("INSERT INTO T_ChatRoom (RoomName) VALUES (?)"),
             {QString::fromUtf8(Room)});
    TRecordingMessageBoxService Boxes;
    TScopedMessageBoxService Scoped(Boxes);
    TBackOfficeSession Session(Settings(), nullptr,
                               TBackOfficeViewer{QStringLiteral("admin"), 99, {}});
    ASSERT_TRUE(Connect(Session));
    TfrmRoomSchedule Window(Session);
    Window.show();
    ASSERT_TRUE(Settled(Window));
    QTableView* Grid = Window.Grid();
    TRoomScheduleModel* Model = Window.Model();
    ASSERT_EQ(Model->rowCount(), 2);
    const int First = Model->Row(0).RoomID;

    Grid->setCurrentIndex(Model->index(0, TRoomScheduleModel::ColRoomName));
    // The edit stays in the model while the row is current, so the database still holds 甲.
    Model->setData(Model->index(0, TRoomScheduleModel::ColRoomName), QStringLiteral("甲班"),
                   Qt::EditRole);
    EXPECT_EQ(Name(Db(), First), QStringLiteral("甲"));
    // Leaving row 0 makes the window write it.
    Grid->setCurrentIndex(Model->index(1, TRoomScheduleModel::ColRoomName));
    ASSERT_TRUE(Settled(Window));
    EXPECT_EQ(Name(Db(), First), QStringLiteral("甲班"));

    // Insert appends a third row and moves the current index to it.
    QTest::keyClick(Grid, Qt::Key_Insert);
    ASSERT_EQ(Model->rowCount(), 3);
    EXPECT_EQ(Grid->currentIndex().row(), 2);
    Model->setData(Model->index(2, TRoomScheduleModel::ColRoomName), QStringLiteral("丙"),
                   Qt::EditRole);
    // The screenshot is taken only once, on SQLite.
    if (Engine() == TBackOfficeEngine::SQLite) {
        QDir().mkpath(QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots"));
        EXPECT_TRUE(Window.grab().save(
            QStringLiteral(QUILLON_TEST_BUILD_DIR "/screenshots/TfrmRoomSchedule.png")));
    }
    // Closing keeps the row being edited: the window waits for it.
    Window.accept();
    EXPECT_TRUE(Window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Window.isVisible(); }, WaitMs));
    // Closing inserted the row, so it now has an id.
    EXPECT_NE(Model->Row(2).RoomID, 0);
    EXPECT_EQ(Name(Db(), Model->Row(2).RoomID), QStringLiteral("丙"));
    EXPECT_TRUE(Boxes.Entries().isEmpty());
}

QUILLON_BACKOFFICE_ENGINES(RoomScheduleWindowTest);

} // namespace
} // namespace quillon::test
