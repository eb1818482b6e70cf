/*
 * Builds the grid and count label shared by back-office list pages and carries the two halves of a
 * load: BeginLoad before the job starts and EndLoad when its rows or error come back. The page
 * takes ownership of the model by reparenting it.
 */
#include "ui/backoffice/TListPageBase.h"

#include "backoffice/TSortedTableModel.h"
#include "ui/backoffice/RecordGrid.h"
#include "ui/common/TMessageBoxService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TListPageBase::TListPageBase(TWindowJobs& Jobs, TSortedTableModel* Model, TListPageOptions Options,
                             QWidget* Parent)
    : QWidget(Parent), FJobs(Jobs), FModel(Model), FOptions(std::move(Options))
{
    FModel->setParent(this);
    FGrid = MakeRecordGrid(FModel, this, FOptions.MultiSelect);
    FCount = new QLabel(this);
    FCount->setText(Count());
    FStatus = new QHBoxLayout;
    if (FOptions.CountAtLeft) {
        FStatus->addWidget(FCount);
        FStatus->addStretch();
    } else {
        FStatus->addStretch();
        FStatus->addWidget(FCount);
    }
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FGrid, 1);
    Layout->addLayout(FStatus);
}

QString TListPageBase::CountText() const
{
    return FCount->text();
}

QString TListPageBase::Count() const
{
    // Example: CountText "%1 rows" with 25 rows gives "25 rows".
    return FOptions.CountText.arg(FModel->rowCount());
}

QString TListPageBase::CurrentKey() const
{
    const QModelIndex Current = FGrid->currentIndex();
    return Current.isValid() ? FModel->KeyAt(Current.row()) : QString();
}

bool TListPageBase::SelectKey(const QString& Key)
{
    // An empty key never matches; a negative row from RowOfKey means the key is not listed.
    const int Row = Key.isEmpty() ? -1 : FModel->RowOfKey(Key);
    if (Row >= 0)
        FGrid->selectRow(Row);
    return Row >= 0;
}

QString TListPageBase::BeginLoad(const QString& Select)
{
    FCount->setText(QStringLiteral("正在查询…"));
    // The current key is read now, before the rows are replaced, since the same key may sit at
    // another row afterwards.
    return Select.isEmpty() ? CurrentKey() : Select;
}

void TListPageBase::EndLoad(const QString& Error, const QString& Keep)
{
    FCount->setText(Count());
    // On error the count is restored, the rows are unchanged and Loaded is not emitted.
    if (!Error.isEmpty()) {
        MessageBoxes().Error(Error, window());
        return;
    }
    // The first row is chosen only when the kept key is not found and the options ask for it.
    if (!SelectKey(Keep) && FOptions.SelectFirst && FModel->rowCount() > 0)
        FGrid->selectRow(0);
    Q_EMIT Loaded();
}
