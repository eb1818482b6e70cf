#pragma once

#include "ui/main/logic/TContactTreeModel.h"

#include <QGroupBox>
#include <QIcon>
#include <optional>

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The left side of the main window: the group box "在 线 咨 询" with the search box, the
// contact tree drawn from a TContactTreeModel, and the search result list. Entries and result
// rows carry user IDs, never records: the directory behind the model is rebuilt on every
// reconnect.
class TContactTreeView : public QGroupBox
{
    Q_OBJECT

public:
    explicit TContactTreeView(TContactTreeModel& Model, QWidget* Parent = nullptr);

    // Draws the whole tree anew after the model was built, with the groups expanded as the
    // model says; a search result list on screen is run again.
    void Render();
    // Follows one change of the model in place: the contact's entry moves, its caption and
    // picture are redrawn, the selection and the groups' expanded state stay as they were.
    void ApplyMove(const QString& UserID, const TContactMove& Move);
    // Redraws the group captions from the model.
    void RefreshCaptions();
    void RunSearch(const QString& Text);

    // A copy of the selected contact's record; nothing when no contact is selected or the
    // contact has left the directory.
    std::optional<TMeInfo> SelectedContact() const;
    // The group id of the selected group node, or -1.
    int SelectedGroup() const;
    QString SelectedCaption() const;
    TContactNodeKind SelectedKind() const;

    static const QString SearchPrompt;

    // Parts a test needs to reach.
    QTreeWidget* TreeUserList() const { return FTreeUserList; }
    QLineEdit* edtSearch() const { return FEdtSearch; }
    QListWidget* ListBoxSearch() const { return FListBoxSearch; }

Q_SIGNALS:
    void ContactActivated(const QString& UserID);      // double-click on the tree
    void SearchResultActivated(const QString& UserID); // double-click on a result
    void ContextMenuRequested(const QPoint& GlobalPos);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetPromptStyle(bool Prompt);
    QTreeWidgetItem* MakeContactItem(const TMeInfo& Contact) const;
    void DrawContactItem(QTreeWidgetItem* Item, const TMeInfo& Contact) const;
    QTreeWidgetItem* GroupItem(int GroupId) const;

    TContactTreeModel& FModel;
    QIcon FHeadIcons[TContactTreeModel::GroupImage]; // contacts, by image index
    QTreeWidget* FTreeUserList = nullptr;
    QLineEdit* FEdtSearch = nullptr;
    QListWidget* FListBoxSearch = nullptr;
};
