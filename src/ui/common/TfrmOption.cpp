/*
 * Runs the permission editor as a modal dialog. The constructor turns the menu items, mode,
 * department modules and edited list into rows through ModuleEditorRows, and shows each row as a
 * tickable list item. Rows reads the ticks back by position. Saving writes them through
 * WriteModuleList and accepts, while exit rejects and leaves ModuleList empty.
 */
#include "ui/common/TfrmOption.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOption::TfrmOption(const QList<TModuleItem>& MenuItems, TModuleEditMode Mode,
                       const QString& DepartmentModules, const QString& Edited, QWidget* Parent)
    : QDialog(Parent), FRows(ModuleEditorRows(MenuItems, Mode, DepartmentModules, Edited))
{
    setWindowTitle(QStringLiteral("权限设置"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    // Rows run down and then across in columns, as a list-style view does.
    lvModule = new QListWidget(this);
    lvModule->setFlow(QListView::TopToBottom);
    lvModule->setWrapping(true);
    lvModule->setResizeMode(QListView::Adjust);
    lvModule->setSpacing(2);
    for (const TModuleRow& Row : FRows) {
        auto* Item = new QListWidgetItem(Row.Caption, lvModule);
        // Without ItemIsSelectable the items can be ticked but never selected.
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        Item->setCheckState(Row.Ticked ? Qt::Checked : Qt::Unchecked);
        // The row's tag rides along in UserRole on each item.
        Item->setData(Qt::UserRole, Row.Tag);
    }

    BtnAll = new QPushButton(QStringLiteral("  全选"), this);
    BtnNone = new QPushButton(QStringLiteral("  取消"), this);
    BtnSave = new QPushButton(QStringLiteral("  保存"), this);
    BtnExit = new QPushButton(QStringLiteral("  退出"), this);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(BtnAll);
    Buttons->addWidget(BtnNone);
    Buttons->addStretch();
    Buttons->addWidget(BtnSave);
    Buttons->addWidget(BtnExit);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(lvModule);
    Layout->addLayout(Buttons);
    resize(460, 300);

    connect(BtnAll, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(BtnNone, &QPushButton::clicked, this, [this] { TickAll(false); });
    connect(BtnSave, &QPushButton::clicked, this, &TfrmOption::OnSave);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

QList<TModuleRow> TfrmOption::Rows() const
{
    // Starts from the stored rows and overwrites only Ticked, taken from the item at the same
    // index, so captions and tags stay as built.
    QList<TModuleRow> Rows = FRows;
    for (int i = 0; i < Rows.size(); ++i)
        Rows[i].Ticked = lvModule->item(i)->checkState() == Qt::Checked;
    return Rows;
}

void TfrmOption::TickAll(bool Ticked)
{
    for (int i = 0; i < lvModule->count(); ++i)
        lvModule->item(i)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmOption::OnSave()
{
    // The list is written before accept(), so ModuleList() is already filled when the caller sees
    // the dialog accepted.
    FModuleList = WriteModuleList(Rows());
    accept();
}
