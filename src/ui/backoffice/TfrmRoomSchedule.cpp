#include "ui/backoffice/TfrmRoomSchedule.h"

#include "backoffice/TRoomScheduleModel.h"
#include "ui/common/TMessageBoxService.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The password column's editor hides what is typed.
class TPasswordDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override
    {
        auto* Editor =
            qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(Parent, Option, Index));
        if (Editor)
            Editor->setEchoMode(QLineEdit::Password);
        return Editor;
    }
};
} // namespace

TfrmRoomSchedule::TfrmRoomSchedule(QSqlDatabase Db, TMessageBoxService& Boxes, QWidget* Parent)
    : QDialog(Parent), FBoxes(Boxes), FModel(new TRoomScheduleModel(TRoomScheduleStore(Db), this))
{
    setWindowTitle(QStringLiteral("排课程序"));
    resize(1000, 520);
    auto* Layout = new QVBoxLayout(this);
    FGrid = new QTableView;
    FGrid->setModel(FModel);
    FGrid->setItemDelegateForColumn(TRoomScheduleModel::ColRoomPwd, new TPasswordDelegate(FGrid));
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->installEventFilter(this);
    Layout->addWidget(FGrid);
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& Previous) {
                if (Previous.isValid())
                    Submit(Previous.row());
            });
    QString Error;
    if (!FModel->Load(&Error))
        FBoxes.Error(Error, this);
    FGrid->resizeColumnsToContents();
}

void TfrmRoomSchedule::Submit(int Row)
{
    QString Error;
    if (!FModel->SubmitRow(Row, &Error))
        FBoxes.Error(QStringLiteral("保存失败：%1").arg(Error), this);
}

void TfrmRoomSchedule::AddRow()
{
    const int Row = FModel->AppendRow();
    FGrid->setCurrentIndex(FModel->index(Row, TRoomScheduleModel::ColRoomName));
}

void TfrmRoomSchedule::DeleteCurrentRow()
{
    const QModelIndex Current = FGrid->currentIndex();
    if (!Current.isValid() ||
        !FBoxes.AskYesNo(MsgCaption::Delete, QStringLiteral("确定删除这一行吗？"), this))
        return;
    QString Error;
    if (!FModel->DeleteRow(Current.row(), &Error))
        FBoxes.Error(QStringLiteral("删除失败：%1").arg(Error), this);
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

void TfrmRoomSchedule::done(int Result)
{
    // The row being edited is not lost by closing: leaving it commits the editor and writes it.
    const QModelIndex Current = FGrid->currentIndex();
    FGrid->setCurrentIndex({});
    if (Current.isValid())
        Submit(Current.row());
    QDialog::done(Result);
}
