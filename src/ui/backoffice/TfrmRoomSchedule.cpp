/*
 * Edits the room schedule in a grid, with the rows loaded once on the worker and written back one
 * row at a time. Leaving a row, through the selection model's currentRowChanged, queues that row
 * in the model and calls WriteNext. WriteNext starts at most one write and calls itself again from
 * the write's completion handler until the model has nothing queued. Insert and Ctrl+Delete reach
 * AddRow and DeleteCurrentRow through the event filter. A close that arrives while writes are
 * pending is held in FClosingWith and finished by WriteNext once the queue drains.
 */
#include "ui/backoffice/TfrmRoomSchedule.h"

#include "backoffice/TRoomScheduleModel.h"
#include "backoffice/TRoomScheduleStore.h"
#include "ui/common/TMessageBoxService.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {
// The password column's editor hides what is typed.
class TPasswordDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override
    {
        // The base delegate still builds the editor; only its echo mode is changed, so the typed
        // text shows as bullets.
        auto* Editor =
            qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(Parent, Option, Index));
        if (Editor)
            Editor->setEchoMode(QLineEdit::Password);
        return Editor;
    }
};

using TLoaded = std::pair<QList<TScheduleRow>, QString>;
} // namespace

TfrmRoomSchedule::TfrmRoomSchedule(TBackOfficeSession& Session, QWidget* Parent)
    : QDialog(Parent), FModel(new TRoomScheduleModel(this)), FJobs(Session, this)
{
    setWindowTitle(QStringLiteral("排课程序"));
    resize(1000, 520);
    auto* Layout = new QVBoxLayout(this);
    FGrid = new QTableView;
    FGrid->setModel(FModel);
    // The delegate is parented to the grid, so the grid deletes it.
    FGrid->setItemDelegateForColumn(TRoomScheduleModel::ColRoomPwd, new TPasswordDelegate(FGrid));
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // Routes the grid's key presses through eventFilter, where Insert and Ctrl+Delete are taken
    // before the table handles them.
    FGrid->installEventFilter(this);
    Layout->addWidget(FGrid);
    // Previous is the row being left. It is invalid on the first selection, when there is nothing
    // to submit.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& Previous) {
                if (Previous.isValid())
                    Submit(Previous.row());
            });
    Load();
}

void TfrmRoomSchedule::Load()
{
    FJobs.Load(
        [](QSqlDatabase Db) {
            TLoaded R;
            R.first = TRoomScheduleStore(Db).Rows(&R.second);
            return R;
        },
        [this](const TLoaded& R) {
            // On a load error the message is shown and the model keeps whatever rows it had.
            if (!R.second.isEmpty()) {
                MessageBoxes().Error(R.second, this);
                return;
            }
            FModel->SetRows(R.first);
            FGrid->resizeColumnsToContents();
        });
}

void TfrmRoomSchedule::Submit(int Row)
{
    FModel->QueueWrite(Row);
    // Also a row refused before, still first in line.
    WriteNext();
}

void TfrmRoomSchedule::WriteNext()
{
    // Only one write runs at a time. A row queued meanwhile is picked up when the running write's
    // handler calls WriteNext again.
    if (FJobs.IsWriting())
        return;
    const std::optional<TRoomScheduleModel::TPending> Next = FModel->NextWrite();
    if (!Next) {
        // The queue is empty, so a close deferred by done can finish now. std::exchange clears
        // FClosingWith first, so the close happens once.
        if (FClosingWith)
            QDialog::done(*std::exchange(FClosingWith, std::nullopt));
        return;
    }
    // The new row's id comes back through this: the job runs on the worker's thread, and its
    // answer is read only once it is done.
    auto Written = std::make_shared<TScheduleRow>(Next->Data);
    FJobs.Write(
        [Written](QSqlDatabase Db) {
            QString Error;
            TRoomScheduleStore(Db).Save(*Written, &Error);
            return Error;
        },
        [this, Pending = *Next, Written](bool Ok) {
            // Without a pending close the failure just ends the chain. With one, the pending close
            // is consumed either way: "yes" closes without the row, and "no" keeps the window
            // open.
            if (!Ok) {
                // Tried again as the user leaves a row or closes once more.
                if (const std::optional<int> Closing = std::exchange(FClosingWith, std::nullopt);
                    Closing && MessageBoxes().AskYesNo(
                                   MsgCaption::Hint,
                                   QStringLiteral("这一行没有保存，放弃修改并关闭吗？"), this))
                    QDialog::done(*Closing);
                return;
            }
            // Gives the model the entry that was written and the id the store put into Written,
            // then goes on to the next queued row.
            FModel->Saved(Pending, Written->RoomID);
            WriteNext();
        });
}

void TfrmRoomSchedule::AddRow()
{
    const int Row = FModel->AppendRow();
    FGrid->setCurrentIndex(FModel->index(Row, TRoomScheduleModel::ColRoomName));
}

void TfrmRoomSchedule::DeleteCurrentRow()
{
    const QModelIndex Current = FGrid->currentIndex();
    // A row on its way to the database has no id to delete by yet.
    if (!Current.isValid() || FJobs.IsWriting() ||
        !MessageBoxes().AskYesNo(MsgCaption::Delete, QStringLiteral("确定删除这一行吗？"), this))
        return;
    // The key is taken now because row numbers can shift while the delete runs. The handler finds
    // the row again with RowOfKey.
    const quint64 Key = FModel->KeyOf(Current.row());
    const int RoomID = FModel->Row(Current.row()).RoomID;
    // An id of 0 means the row was never saved, so it is only dropped from the model.
    if (RoomID == 0) {
        FModel->RemoveRow(Current.row());
        return;
    }
    FJobs.Write(
        [RoomID](QSqlDatabase Db) {
            QString Error;
            TRoomScheduleStore(Db).Delete(RoomID, &Error);
            return Error;
        },
        [this, Key](bool Ok) {
            // A failed delete leaves the row in place. Either way WriteNext resumes the writes
            // that were held back while this one ran.
            if (Ok)
                FModel->RemoveRow(FModel->RowOfKey(Key));
            WriteNext();
        });
}

bool TfrmRoomSchedule::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FGrid && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Insert) {
            AddRow();
            return true;
        }
        if (Key->key() == Qt::Key_Delete && Key->modifiers() & Qt::ControlModifier) {
            DeleteCurrentRow();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Queued or running writes defer the close. For example, with one row queued, Result is stored,
// that row is written, and the next WriteNext calls QDialog::done with it.
void TfrmRoomSchedule::done(int Result)
{
    // The row being edited is not lost by closing: leaving it commits the editor and queues it.
    FGrid->setCurrentIndex({});
    if (FJobs.IsWriting() || FModel->HasQueuedWrites()) {
        FClosingWith = Result;
        WriteNext();
        return;
    }
    QDialog::done(Result);
}
