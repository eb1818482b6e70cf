#include "TfrmUserList.h"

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
    FList->setGridSize(QSize(140, 22));
    for (const QString& id : BarListEntries(List)) {
        auto* item = new QListWidgetItem(id, FList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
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
