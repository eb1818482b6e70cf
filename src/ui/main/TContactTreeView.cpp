/*
 * Draws the contact tree model as a QTreeWidget with a search box and a floating result list, and
 * turns user actions into signals that carry user IDs. Render rebuilds the whole tree from the
 * model's groups, ApplyMove patches one contact's entry after a model change, and RefreshCaptions
 * redraws only the group texts. Tree items store either a user ID or a group id in their item
 * data; every lookup goes back to the model through that key, so no item holds a record. The
 * search box shows a grey prompt as real text, and an event filter clears and restores that prompt
 * around clicks and focus loss.
 */
#include "ui/main/TContactTreeView.h"

#include "core/UserType.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// The prompt is the edit's own text, not a placeholder, so the code compares the text against it.
const QString TContactTreeView::SearchPrompt = QStringLiteral("请输入昵称或者ID");

namespace {

enum TRole
{
    ContactRole = Qt::UserRole, // the contact's user ID
    // On a top-level item this holds the group id. Contact items carry only ContactRole, and group
    // items carry only GroupRole.
    GroupRole
};

QIcon Picture(const char* Name)
{
    return QIcon(QStringLiteral(":/main/tree/%1.svg").arg(QLatin1String(Name)));
}

// Contact pictures by image index: online woman/man, offline woman/man.
QIcon HeadIcon(int Index)
{
    static const char* const Names[] = {"head-woman", "head-man", "head-woman-off", "head-man-off"};
    // The index is clamped into 0..3, so any other value shows the nearest picture instead of
    // reading outside the table.
    return Picture(Names[qBound(0, Index, 3)]);
}

// A group shows who is in it; its id is the user type of its contacts.
QIcon GroupIcon(int GroupId)
{
    switch (GroupId) {
    case UT_Customer:
        return Picture("group-customers");
    case UT_Expert:
        return Picture("group-experts");
    case UT_Service:
        return Picture("group-service");
    case UT_Advisor:
        return Picture("group-advisors");
    default:
        return Picture("group");
    }
}

QString ContactIdOf(const QTreeWidgetItem* Item)
{
    // Group items have no user ID and so give an empty string, which callers use to tell groups
    // from contacts.
    return Item ? Item->data(0, ContactRole).toString() : QString();
}

} // namespace

TContactTreeView::TContactTreeView(TContactTreeModel& Model, QWidget* Parent)
    : QGroupBox(QStringLiteral("在 线 咨 询"), Parent), FModel(Model)
{
    // The loop fills indexes 0..3, the range ContactImage returns; GroupImage is the group picture
    // index and is not stored here.
    for (int Index = 0; Index < TContactTreeModel::GroupImage; ++Index)
        FHeadIcons[Index] = HeadIcon(Index);
    FEdtSearch = new QLineEdit(this);
    FEdtSearch->setObjectName(QStringLiteral("edtSearch"));
    FTreeUserList = new QTreeWidget(this);
    FTreeUserList->setObjectName(QStringLiteral("TreeUserList"));
    FTreeUserList->setAccessibleName(QStringLiteral("联系人列表"));
    FTreeUserList->setHeaderHidden(true);
    FTreeUserList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTreeUserList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTreeUserList->setMouseTracking(true);
    FTreeUserList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every row is one line of text beside a 16-pixel picture; a uniform height spares the
    // view measuring thousands of rows after each move.
    FTreeUserList->setUniformRowHeights(true);
    // The result list is not put in the layout. RunSearch places it by hand over the tree, and it
    // starts hidden.
    FListBoxSearch = new QListWidget(this);
    FListBoxSearch->setObjectName(QStringLiteral("ListBoxSearch"));
    FListBoxSearch->hide();
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FEdtSearch);
    Layout->addWidget(FTreeUserList);
    FEdtSearch->setText(SearchPrompt);
    SetPromptStyle(true);
    // The filter sees the box's clicks and focus loss so it can swap the prompt text in and out.
    FEdtSearch->installEventFilter(this);

    // textEdited fires only on user edits, so setting the prompt from code does not start a
    // search.
    connect(FEdtSearch, &QLineEdit::textEdited, this,
            [this](const QString& Text) { RunSearch(Text.trimmed()); });
    connect(FTreeUserList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item) {
        const QString UserID = ContactIdOf(Item);
        if (!UserID.isEmpty())
            Q_EMIT ContactActivated(UserID);
    });
    connect(FTreeUserList, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        // Whatever is under the cursor becomes current, or nothing does, so the Selected* queries
        // describe the node that was right-clicked. The position is mapped from viewport
        // coordinates to the screen.
        FTreeUserList->setCurrentItem(FTreeUserList->itemAt(Pos));
        Q_EMIT ContextMenuRequested(FTreeUserList->viewport()->mapToGlobal(Pos));
    });
    connect(FListBoxSearch, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
        const QString UserID = Item->data(ContactRole).toString();
        // The list is hidden before the signal, so a handler that moves focus finds it already
        // gone.
        FListBoxSearch->hide();
        Q_EMIT SearchResultActivated(UserID);
    });
}

void TContactTreeView::DrawContactItem(QTreeWidgetItem* Item, const TMeInfo& Contact) const
{
    // Both caption and picture depend on the contact's current data, so a moved entry is redrawn,
    // not just moved.
    Item->setText(0, FModel.ContactCaption(Contact));
    Item->setIcon(0, FHeadIcons[TContactTreeModel::ContactImage(Contact)]);
}

QTreeWidgetItem* TContactTreeView::MakeContactItem(const TMeInfo& Contact) const
{
    auto* Item = new QTreeWidgetItem;
    Item->setData(0, ContactRole, Contact.UserId);
    DrawContactItem(Item, Contact);
    return Item;
}

QTreeWidgetItem* TContactTreeView::GroupItem(int GroupId) const
{
    // This is a linear scan over top-level items only; contact items are children and are never
    // matched here.
    for (int I = 0; I < FTreeUserList->topLevelItemCount(); ++I)
        if (FTreeUserList->topLevelItem(I)->data(0, GroupRole).toInt() == GroupId)
            return FTreeUserList->topLevelItem(I);
    return nullptr;
}

void TContactTreeView::Render()
{
    // Repainting is held off while every item is replaced, then enabled again at the end.
    FTreeUserList->setUpdatesEnabled(false);
    FTreeUserList->clear();
    for (const auto& Group : FModel.Groups()) {
        auto* Item = new QTreeWidgetItem({Group->Caption});
        Item->setIcon(0, GroupIcon(Group->GroupId));
        Item->setData(0, GroupRole, Group->GroupId);
        QList<QTreeWidgetItem*> Children;
        Children.reserve(Group->Contacts.size());
        // A key the model cannot resolve is skipped and gets no row.
        for (const QString& Key : Group->Contacts)
            if (const TMeInfo* Contact = FModel.Find(Key))
                Children << MakeContactItem(*Contact);
        Item->addChildren(Children);
        FTreeUserList->addTopLevelItem(Item);
        // The expanded state is set after the item is in the tree, since an item that is not yet
        // in a view cannot be expanded.
        Item->setExpanded(Group->ExpandAfterBuild);
    }
    FTreeUserList->setUpdatesEnabled(true);
    // An open result list is searched again so its rows follow the rebuilt model.
    if (FListBoxSearch->isVisible())
        RunSearch(FEdtSearch->text().trimmed());
}

void TContactTreeView::ApplyMove(const QString& UserID, const TContactMove& Move)
{
    QTreeWidgetItem* Item = nullptr;
    bool WasCurrent = false;
    if (Move.From.IsValid()) {
        if (QTreeWidgetItem* From = GroupItem(Move.From.GroupId)) {
            // Whether the entry was current is read before takeChild removes it, since afterwards
            // it can no longer be compared with the current item.
            WasCurrent = FTreeUserList->currentItem() == From->child(Move.From.Index);
            Item = From->takeChild(Move.From.Index);
        }
    }
    const TMeInfo* Contact = FModel.Find(UserID);
    QTreeWidgetItem* To = Move.To.IsValid() ? GroupItem(Move.To.GroupId) : nullptr;
    // With no target group or no record left, the taken entry is deleted, so the contact simply
    // leaves the tree.
    if (!To || !Contact) {
        delete Item;
        return;
    }
    // An existing entry is reused and redrawn; a contact that was not in the tree gets a new
    // entry.
    if (Item)
        DrawContactItem(Item, *Contact);
    else
        Item = MakeContactItem(*Contact);
    To->insertChild(Move.To.Index, Item);
    // The moved entry becomes current again only if it was current before, so the selection
    // follows the contact.
    if (WasCurrent)
        FTreeUserList->setCurrentItem(Item);
}

void TContactTreeView::RefreshCaptions()
{
    // Groups with no top-level item are skipped; only texts change, so expansion and selection
    // stay.
    for (const auto& Group : FModel.Groups())
        if (QTreeWidgetItem* Item = GroupItem(Group->GroupId))
            Item->setText(0, Group->Caption);
}

void TContactTreeView::RunSearch(const QString& Text)
{
    // The list is rebuilt from scratch on every call, one row per match, in the order the model
    // returns them.
    FListBoxSearch->clear();
    for (const QString& UserID : FModel.Search(Text)) {
        const TMeInfo* Contact = FModel.Find(UserID);
        auto* Item = new QListWidgetItem(FModel.ContactCaption(*Contact), FListBoxSearch);
        Item->setData(ContactRole, UserID);
    }
    if (FListBoxSearch->count() == 0) {
        FListBoxSearch->hide();
        return;
    }
    // The list has a fixed 181x200 size, 45 pixels below the top of the search box, and is raised
    // so it draws over the tree.
    FListBoxSearch->setGeometry(2, FEdtSearch->geometry().top() + 45, 181, 200);
    FListBoxSearch->show();
    FListBoxSearch->raise();
}

void TContactTreeView::SetPromptStyle(bool Prompt)
{
    QPalette Palette = FEdtSearch->palette();
    // Grey marks the prompt and black marks typed text.
    Palette.setColor(QPalette::Text, Prompt ? QColor(128, 128, 128) : QColor(Qt::black));
    FEdtSearch->setPalette(Palette);
}

bool TContactTreeView::eventFilter(QObject* Watched, QEvent* Event)
{
    // A click clears the prompt, matching it without regard to case, and searches with what is
    // left. Clicking back into a box that still holds a query shows its results again.
    if (Watched == FEdtSearch && Event->type() == QEvent::MouseButtonPress) {
        if (FEdtSearch->text().compare(SearchPrompt, Qt::CaseInsensitive) == 0)
            FEdtSearch->clear();
        SetPromptStyle(false);
        RunSearch(FEdtSearch->text().trimmed());
    } else if (Watched == FEdtSearch && Event->type() == QEvent::FocusOut &&
               !FListBoxSearch->hasFocus()) {
        // This branch runs only when focus went somewhere other than the result list, so clicking
        // a result does not hide the list before the double-click lands.
        FListBoxSearch->hide();
        SetPromptStyle(true);
        if (FEdtSearch->text().isEmpty())
            FEdtSearch->setText(SearchPrompt);
    }
    // The event is always passed on, so the edit still gets its click and focus handling.
    return QGroupBox::eventFilter(Watched, Event);
}

std::optional<TMeInfo> TContactTreeView::SelectedContact() const
{
    // A group or empty selection yields an empty ID and therefore no contact.
    const QString UserID = ContactIdOf(FTreeUserList->currentItem());
    if (UserID.isEmpty())
        return std::nullopt;
    const TMeInfo* Contact = FModel.Find(UserID);
    // The record is copied, so the caller does not depend on the directory staying unchanged.
    return Contact ? std::optional<TMeInfo>(*Contact) : std::nullopt;
}

int TContactTreeView::SelectedGroup() const
{
    const QTreeWidgetItem* Item = FTreeUserList->currentItem();
    // Only a top-level item is a group; a child item or no item gives -1.
    if (!Item || Item->parent())
        return -1;
    return Item->data(0, GroupRole).toInt();
}

QString TContactTreeView::SelectedCaption() const
{
    const QTreeWidgetItem* Item = FTreeUserList->currentItem();
    return Item ? Item->text(0) : QString();
}

TContactNodeKind TContactTreeView::SelectedKind() const
{
    // The contact is checked first; a contact whose record is gone falls through to the group
    // check, which gives -1 for a child item, so the kind becomes None.
    if (SelectedContact())
        return TContactNodeKind::Contact;
    return SelectedGroup() >= 0 ? TContactNodeKind::Group : TContactNodeKind::None;
}
