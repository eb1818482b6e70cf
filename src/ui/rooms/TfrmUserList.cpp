/*
 * Lists the IDs of a "|"-separated list as check boxes, all ticked at first. After the dialog is
 * accepted, Ticked returns the IDs still ticked, in list order, for the caller to rebuild the list
 * from.
 */
#include "TfrmUserList.h"

#include "ui/common/OkCancelRow.h"
#include "ui/rooms/logic/RoomModeration.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUserList::TfrmUserList(const QString& Caption, const QString& List, QWidget* Parent)
    : QDialog(Parent), FList(new QListWidget)
{
    setWindowTitle(Caption);
    resize(318, 201);
    // Two columns of entries, as many rows as it takes.
    FList->setFlow(QListView::TopToBottom);
    FList->setWrapping(true);
    FList->setResizeMode(QListView::Adjust);
    // With top-to-bottom flow and wrapping, entries fill one 140-pixel column down the height and
    // then wrap into the next column.
    FList->setGridSize(QSize(140, 22));
    // BarListEntries drops blank items, so "|a||b|" gives two rows; each ID keeps any spaces
    // around it.
    for (const QString& id : BarListEntries(List)) {
        auto* item = new QListWidgetItem(id, FList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    const TOkCancelRow buttons = MakeOkCancelRow(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons.Layout);
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
}

int TfrmUserList::EntryCount() const
{
    return FList->count();
}

QStringList TfrmUserList::Ticked() const
{
    QStringList ids;
    for (int i = 0; i < FList->count(); ++i)
        if (FList->item(i)->checkState() == Qt::Checked)
            ids.append(FList->item(i)->text());
    return ids;
}
