#pragma once

#include "ui/rooms/logic/RoomModeration.h"
#include "ui/rooms/logic/TRoomMemberList.h"

#include <QGroupBox>
#include <QIcon>

class QListWidget;
class QListWidgetItem;
class QMenu;

// The room's member list, "在线人员列表": one row per listed member with the head picture and
// "nickname[id]", and the moderation menu over it. Who is listed at all is the room window's
// decision; rows carry user IDs, the records live in the member index beside them.
class TRoomMemberPane : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRoomMemberPane(QWidget* Parent = nullptr);

    // Lists the member; false, changing nothing, when a member with that ID is listed.
    bool Add(const TMeInfo& Member);
    // Takes the member's rows away; false when the member was not listed.
    bool Remove(const QString& UserID);
    void Clear();
    // Holds repaints while a whole list arrives.
    void SetUpdatesHeld(bool Held);
    int Count() const;
    // The listed member's record, valid until the list changes.
    const TMeInfo* Find(const QString& UserID) const { return FMembers.Find(UserID); }
    // The member on the selected row; null when no row is selected.
    const TMeInfo* Selected() const;
    // Selects the member's row; an empty ID clears the selection.
    void Select(const QString& UserID);

    // Shows the menu's items as the state says.
    void SetMenuState(const TUserMenuState& State);
    QListWidget* List() const { return FList; }
    QMenu* Menu() const { return FMenu; }

Q_SIGNALS:
    void MemberClicked(const QString& UserID);
    void MenuRequested(const QPoint& GlobalPos);
    void SetAssistantChosen();
    void KickChosen();
    // "查看黑名单" (true) or "查看助理列表" (false).
    void EditListChosen(bool BackList);

private:
    QIcon HeadIcon(int Sex);

    TRoomMemberList FMembers;
    QIcon FHeadIcons[2]; // by sex code, loaded on first use
    QListWidget* FList = nullptr;
    QMenu* FMenu = nullptr;
    QAction* FMnSetAssistant = nullptr;
    QAction* FMnKick = nullptr;
    QAction* FMnViewBackList = nullptr;
    QAction* FMnViewAssistant = nullptr;
};
