/*
 * Shows the room's listed members as icon rows and pairs that view with a member index that holds
 * the full records. Each add and remove goes through the index first and touches rows only when
 * the index accepted the change. Rows store nothing but the user ID under the user role, so
 * clicks, selection and lookups map a row back to its record through the index. List clicks,
 * context-menu requests and the four menu actions are re-emitted as the pane's own signals, and
 * the room window acts on them.
 */
#include "ui/rooms/TRoomMemberPane.h"

#include "core/TPathInfo.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace {

constexpr int UserIdRole = Qt::UserRole;

// The comparison ignores case, so "Abc" and "abc" name the same member when rows are removed.
bool SameId(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

TRoomMemberPane::TRoomMemberPane(QWidget* Parent)
    : QGroupBox(QStringLiteral("在线人员列表"), Parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    FList = new QListWidget;
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FList->setAccessibleName(QStringLiteral("在线人员列表"));
    // One line and one head picture per member: rows of one size spare the view measuring
    // thousands of them after every join.
    FList->setUniformItemSizes(true);
    layout->addWidget(FList);

    FMenu = new QMenu(this);
    FMnSetAssistant = FMenu->addAction(QStringLiteral("设为助理"));
    FMnKick = FMenu->addAction(QStringLiteral("踢出互动区"));
    FMnViewBackList = FMenu->addAction(QStringLiteral("查看黑名单"));
    FMnViewAssistant = FMenu->addAction(QStringLiteral("查看助理列表"));
    // This item stays hidden until SetMenuState shows it.
    FMnSetAssistant->setVisible(false);

    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        Q_EMIT MemberClicked(Item->data(UserIdRole).toString());
    });
    connect(FList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        // The list reports positions in viewport coordinates. Mapping them here lets receivers pop
        // the menu at the emitted global point without knowing the list's layout.
        Q_EMIT MenuRequested(FList->viewport()->mapToGlobal(Pos));
    });
    connect(FMnSetAssistant, &QAction::triggered, this, &TRoomMemberPane::SetAssistantChosen);
    connect(FMnKick, &QAction::triggered, this, &TRoomMemberPane::KickChosen);
    connect(FMnViewBackList, &QAction::triggered, this, [this] { Q_EMIT EditListChosen(true); });
    connect(FMnViewAssistant, &QAction::triggered, this, [this] { Q_EMIT EditListChosen(false); });
}

QIcon TRoomMemberPane::HeadIcon(int Sex)
{
    // Every nonzero sex code shares slot 1 and zero takes slot 0, so at most two pictures are ever
    // loaded, however many rows exist.
    QIcon& icon = FHeadIcons[Sex != 0 ? 1 : 0];
    if (icon.isNull())
        icon =
            QIcon(Sex != 0 ? PathInfo().GetWomanHeadFile(true) : PathInfo().GetManHeadFile(true));
    return icon;
}

bool TRoomMemberPane::Add(const TMeInfo& Member)
{
    // The index decides what counts as a duplicate, so a repeated ID never gets a second row.
    if (!FMembers.Add(Member))
        return false;
    auto* row = new QListWidgetItem(HeadIcon(Member.Sex), Member.NickName + QLatin1Char('[') +
                                                              Member.UserId + QLatin1Char(']'));
    row->setData(UserIdRole, Member.UserId);
    FList->addItem(row);
    return true;
}

bool TRoomMemberPane::Remove(const QString& UserID)
{
    // Only listed members have rows; anyone else leaving costs no scan of the list.
    if (!FMembers.Remove(UserID))
        return false;
    // The loop walks backwards so that takeItem shifting the later rows down cannot make it skip
    // one. Every row whose ID matches, ignoring case, is removed and deleted.
    for (int i = FList->count() - 1; i >= 0; --i)
        if (SameId(FList->item(i)->data(UserIdRole).toString(), UserID))
            delete FList->takeItem(i);
    return true;
}

void TRoomMemberPane::Clear()
{
    // Rows and index are cleared together, which keeps Count and Find in step.
    FList->clear();
    FMembers.Clear();
}

void TRoomMemberPane::SetUpdatesHeld(bool Held)
{
    // Turning updates back on lets the view repaint once for the whole batch instead of once per
    // row.
    FList->setUpdatesEnabled(!Held);
}

int TRoomMemberPane::Count() const
{
    // This counts rows, not index entries; Add, Remove and Clear change both together.
    return FList->count();
}

const TMeInfo* TRoomMemberPane::Selected() const
{
    const QListWidgetItem* row = FList->currentItem();
    // currentItem can stay set after the selection is cleared, so the selected flag is checked as
    // well.
    if (!row || !row->isSelected())
        return nullptr;
    return FMembers.Find(row->data(UserIdRole).toString());
}

void TRoomMemberPane::Select(const QString& UserID)
{
    if (UserID.isEmpty()) {
        FList->clearSelection();
        return;
    }
    // Making the row current also selects it, and that selected state is what Selected later
    // reads.
    for (int i = 0; i < FList->count(); ++i)
        if (FList->item(i)->data(UserIdRole).toString() == UserID)
            FList->setCurrentRow(i);
}

void TRoomMemberPane::SetMenuState(const TUserMenuState& State)
{
    FMnSetAssistant->setVisible(State.SetAssistant);
    FMnKick->setVisible(State.Kick);
    FMnViewBackList->setVisible(State.ViewBackList);
    FMnViewAssistant->setVisible(State.ViewAssistant);
}
