#include "ui/main/TContactTreeView.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TContactTreeView::SearchPrompt = QStringLiteral("请输入昵称或者ID");

namespace {

enum TRole
{
    ContactRole = Qt::UserRole,
    GroupRole
};

// Contact pictures by image index: online woman/man, offline woman/man, group.
QIcon HeadIcon(int Index)
{
    static const QColor Colors[] = {QColor(0xe0, 0x5a, 0x8a), QColor(0x2f, 0x7d, 0xd1),
                                    QColor(0xb8, 0xb8, 0xb8), QColor(0x9a, 0x9a, 0x9a),
                                    QColor(0xf0, 0xa0, 0x30)};
    QPixmap Pixmap(16, 16);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setBrush(Colors[qBound(0, Index, 4)]);
    Painter.setPen(Qt::NoPen);
    if (Index == TContactTreeModel::GroupImage)
        Painter.drawRoundedRect(1, 3, 14, 10, 3, 3);
    else
        Painter.drawEllipse(2, 2, 12, 12);
    return QIcon(Pixmap);
}

TMeInfo* ContactOf(const QTreeWidgetItem* Item)
{
    return Item ? reinterpret_cast<TMeInfo*>(Item->data(0, ContactRole).value<quintptr>())
                : nullptr;
}

} // namespace

TContactTreeView::TContactTreeView(TContactTreeModel& Model, QWidget* Parent)
    : QGroupBox(QStringLiteral("在 线 咨 询"), Parent), FModel(Model)
{
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    TreeUserList = new QTreeWidget(this);
    TreeUserList->setObjectName(QStringLiteral("TreeUserList"));
    TreeUserList->setHeaderHidden(true);
    TreeUserList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeUserList->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeUserList->setMouseTracking(true);
    TreeUserList->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBoxSearch = new QListWidget(this);
    ListBoxSearch->setObjectName(QStringLiteral("ListBoxSearch"));
    ListBoxSearch->hide();
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(edtSearch);
    Layout->addWidget(TreeUserList);
    edtSearch->setText(SearchPrompt);
    SetPromptStyle(true);
    edtSearch->installEventFilter(this);

    connect(edtSearch, &QLineEdit::textEdited, this,
            [this](const QString& Text) { RunSearch(Text.trimmed()); });
    connect(TreeUserList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item) {
        if (TMeInfo* Contact = ContactOf(Item))
            Q_EMIT ContactActivated(Contact);
    });
    connect(TreeUserList, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        TreeUserList->setCurrentItem(TreeUserList->itemAt(Pos));
        Q_EMIT ContextMenuRequested(TreeUserList->viewport()->mapToGlobal(Pos));
    });
    connect(ListBoxSearch, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
        auto* Contact = reinterpret_cast<TMeInfo*>(Item->data(ContactRole).value<quintptr>());
        ListBoxSearch->hide();
        Q_EMIT SearchResultActivated(Contact);
    });
}

QTreeWidgetItem* TContactTreeView::MakeContactItem(TMeInfo* Contact) const
{
    auto* Item = new QTreeWidgetItem({FModel.ContactCaption(*Contact)});
    Item->setIcon(0, HeadIcon(TContactTreeModel::ContactImage(*Contact)));
    Item->setData(0, ContactRole, QVariant::fromValue(reinterpret_cast<quintptr>(Contact)));
    return Item;
}

void TContactTreeView::Render(bool Fresh)
{
    QSet<int> Expanded;
    for (int I = 0; I < TreeUserList->topLevelItemCount(); ++I)
        if (TreeUserList->topLevelItem(I)->isExpanded())
            Expanded << TreeUserList->topLevelItem(I)->data(0, GroupRole).toInt();
    const TMeInfo* Selected = SelectedContact();
    const int SelectedGroupId = SelectedGroup();

    TreeUserList->setUpdatesEnabled(false);
    TreeUserList->clear();
    for (const auto& Group : FModel.Groups()) {
        auto* GroupItem = new QTreeWidgetItem({Group->Caption});
        GroupItem->setIcon(0, HeadIcon(TContactTreeModel::GroupImage));
        GroupItem->setData(0, GroupRole, Group->GroupId);
        TreeUserList->addTopLevelItem(GroupItem);
        for (TMeInfo* Contact : Group->Contacts) {
            QTreeWidgetItem* Item = MakeContactItem(Contact);
            GroupItem->addChild(Item);
            if (!Fresh && Contact == Selected)
                TreeUserList->setCurrentItem(Item);
        }
        GroupItem->setExpanded(Fresh ? Group->ExpandAfterBuild : Expanded.contains(Group->GroupId));
        if (!Fresh && !Selected && SelectedGroupId == Group->GroupId)
            TreeUserList->setCurrentItem(GroupItem);
    }
    TreeUserList->setUpdatesEnabled(true);
}

void TContactTreeView::RunSearch(const QString& Text)
{
    ListBoxSearch->clear();
    for (TMeInfo* Contact : FModel.Search(Text)) {
        auto* Item = new QListWidgetItem(FModel.ContactCaption(*Contact), ListBoxSearch);
        Item->setData(ContactRole, QVariant::fromValue(reinterpret_cast<quintptr>(Contact)));
    }
    if (ListBoxSearch->count() == 0) {
        ListBoxSearch->hide();
        return;
    }
    ListBoxSearch->setGeometry(2, edtSearch->geometry().top() + 45, 181, 200);
    ListBoxSearch->show();
    ListBoxSearch->raise();
}

void TContactTreeView::SetPromptStyle(bool Prompt)
{
    QPalette Palette = edtSearch->palette();
    Palette.setColor(QPalette::Text, Prompt ? QColor(128, 128, 128) : QColor(Qt::black));
    edtSearch->setPalette(Palette);
}

bool TContactTreeView::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == edtSearch && Event->type() == QEvent::MouseButtonPress) {
        if (edtSearch->text().compare(SearchPrompt, Qt::CaseInsensitive) == 0)
            edtSearch->clear();
        SetPromptStyle(false);
        RunSearch(edtSearch->text().trimmed());
    } else if (Watched == edtSearch && Event->type() == QEvent::FocusOut &&
               !ListBoxSearch->hasFocus()) {
        ListBoxSearch->hide();
        SetPromptStyle(true);
        if (edtSearch->text().isEmpty())
            edtSearch->setText(SearchPrompt);
    }
    return QGroupBox::eventFilter(Watched, Event);
}

TMeInfo* TContactTreeView::SelectedContact() const
{
    return ContactOf(TreeUserList->currentItem());
}

int TContactTreeView::SelectedGroup() const
{
    const QTreeWidgetItem* Item = TreeUserList->currentItem();
    if (!Item || Item->parent())
        return -1;
    return Item->data(0, GroupRole).toInt();
}

QString TContactTreeView::SelectedCaption() const
{
    const QTreeWidgetItem* Item = TreeUserList->currentItem();
    return Item ? Item->text(0) : QString();
}

TContactNodeKind TContactTreeView::SelectedKind() const
{
    if (SelectedContact())
        return TContactNodeKind::Contact;
    return SelectedGroup() >= 0 ? TContactNodeKind::Group : TContactNodeKind::None;
}
