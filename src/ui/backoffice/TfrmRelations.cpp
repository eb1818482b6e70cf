/*
 * Edits either the experts related to one account or the accounts related to it, depending on
 * TKind, as a list of checkable items. Reload reads the items on the worker through FJobs, and
 * Show rebuilds the list from them, keeping each item's OperID in UserRole. Save gathers the
 * ticked ids, writes them as one set, and closes the dialog on success. For experts, a context
 * menu sets whether the account receives text-message instructions from the current expert. done()
 * refuses to close the dialog while a write is running.
 */
#include "ui/backoffice/TfrmRelations.h"

#include "backoffice/TExpertStore.h"
#include "ui/backoffice/TBackOfficeSession.h"
#include "ui/common/TMessageBoxService.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRelations::TfrmRelations(TBackOfficeSession& Session, TKind Kind, QString OperID,
                             QWidget* Parent)
    : QDialog(Parent), FSession(Session), FKind(Kind), FOperID(std::move(OperID))
{
    setObjectName(QStringLiteral("frmRelations"));
    setWindowTitle(Kind == TKind::Experts ? QStringLiteral("专家列表")
                                          : QStringLiteral("关联用户"));
    FList = new QListWidget(this);
    auto* Buttons = new QHBoxLayout;
    const auto Add = [&](const QString& Caption, auto Slot) {
        auto* B = new QPushButton(Caption, this);
        // Each button's object name is its caption, so it can be found by caption.
        B->setObjectName(Caption);
        connect(B, &QPushButton::clicked, this, Slot);
        Buttons->addWidget(B);
    };
    Add(QStringLiteral("全选"), [this] { TickAll(true); });
    Add(QStringLiteral("取消"), [this] { TickAll(false); });
    Buttons->addStretch();
    Add(QStringLiteral("保存"), [this] { Save(); });
    Add(QStringLiteral("退出"), [this] { reject(); });
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FList);
    Layout->addLayout(Buttons);
    resize(420, 420);

    FMenu = new QMenu(this);
    // Only the experts list gets the subscription menu; the accounts list has no context menu.
    if (Kind == TKind::Experts) {
        connect(FMenu->addAction(QStringLiteral("订阅短信指令")), &QAction::triggered, this,
                [this] { Subscribe(true); });
        connect(FMenu->addAction(QStringLiteral("取消短信指令")), &QAction::triggered, this,
                [this] { Subscribe(false); });
        FList->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(FList, &QListWidget::customContextMenuRequested, this,
                [this](const QPoint& At) { FMenu->popup(FList->viewport()->mapToGlobal(At)); });
    }
    // The list is read as soon as the dialog is built.
    Reload();
}

void TfrmRelations::Reload()
{
    using TLoaded = std::pair<QList<TRelationItem>, QString>;
    FJobs.Load(
        [Kind = FKind, OperID = FOperID, Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TLoaded R;
            TExpertStore Store(Db, Engine);
            R.first = Kind == TKind::Experts ? Store.ExpertsOf(OperID, &R.second)
                                             : Store.AccountsOf(OperID, &R.second);
            return R;
        },
        [this](const TLoaded& R) {
            // A list that could not be read keeps the ticks shown, so nothing is lost on a save.
            if (!R.second.isEmpty())
                MessageBoxes().Error(R.second, this);
            else
                Show(R.first);
        });
}

void TfrmRelations::Show(const QList<TRelationItem>& Items)
{
    // The current row is kept across the rebuild while it is still in range. For example, row 3
    // stays current when 5 items are reloaded, but no row is current after a reload of only 2.
    const int Keep = FList->currentRow();
    FList->clear();
    for (const TRelationItem& R : Items) {
        auto* Item = new QListWidgetItem(R.Caption(), FList);
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        Item->setCheckState(R.Related ? Qt::Checked : Qt::Unchecked);
        // Save and Subscribe send this id, not the caption.
        Item->setData(Qt::UserRole, R.OperID);
    }
    if (Keep >= 0 && Keep < FList->count())
        FList->setCurrentRow(Keep);
}

void TfrmRelations::TickAll(bool Ticked)
{
    for (int I = 0; I < FList->count(); ++I)
        FList->item(I)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmRelations::Save()
{
    // Until the list is read there is nothing ticked to save, and saving would clear them all.
    if (FJobs.IsBusy())
        return;
    // Ids are collected in list order. With nothing ticked the list is empty, and an empty set is
    // what gets written.
    QStringList Ticked;
    for (int I = 0; I < FList->count(); ++I)
        if (FList->item(I)->checkState() == Qt::Checked)
            Ticked << FList->item(I)->data(Qt::UserRole).toString();
    FJobs.Write(
        [Kind = FKind, OperID = FOperID, Ticked,
         Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            TExpertStore Store(Db, Engine);
            QString Error;
            if (Kind == TKind::Experts)
                Store.SaveExpertsOf(OperID, Ticked, &Error);
            else
                Store.SaveAccountsOf(OperID, Ticked, &Error);
            return Error;
        },
        [this](bool Ok) {
            // Only a successful write closes the dialog; after a failure it stays open with the
            // ticks as they were.
            if (Ok)
                accept();
        });
}

void TfrmRelations::Subscribe(bool GetSms)
{
    QListWidgetItem* Item = FList->currentItem();
    if (!Item || FKind != TKind::Experts || FJobs.IsWriting())
        return;
    // Checks the tick on screen, which may not be saved yet.
    if (Item->checkState() != Qt::Checked) {
        MessageBoxes().Information(QStringLiteral("请选择关联后再订阅短信指令！"), this);
        return;
    }
    // The list is reloaded after the write whether or not it succeeded, which also puts back any
    // unsaved ticks.
    FJobs.Write(
        [Expert = Item->data(Qt::UserRole).toString(), OperID = FOperID, GetSms,
         Engine = FSession.Database().Engine()](QSqlDatabase Db) {
            QString Error;
            TExpertStore(Db, Engine).SetGetSms(Expert, OperID, GetSms, &Error);
            return Error;
        },
        [this](bool) { Reload(); });
}

void TfrmRelations::done(int Result)
{
    // QDialog's accept and reject both end here, so the Exit button, Escape and Save's own accept
    // are all ignored until the write finishes.
    if (FJobs.IsWriting())
        return;
    QDialog::done(Result);
}
