#pragma once

#include "ui/main/TContactTreeModel.h"

#include <QGroupBox>

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The left side of the main window: the group box "在 线 咨 询" with the search box, the
// contact tree drawn from a TContactTreeModel, and the search result list.
class TContactTreeView : public QGroupBox
{
    Q_OBJECT

public:
    explicit TContactTreeView(TContactTreeModel& Model, QWidget* Parent = nullptr);

    // Redraws from the model. Fresh applies the groups' expand-after-build flags; otherwise
    // the groups keep their expanded state and the selection stays on its contact.
    void Render(bool Fresh);
    void RunSearch(const QString& Text);

    TMeInfo* SelectedContact() const;
    // The group id of the selected group node, or -1.
    int SelectedGroup() const;
    QString SelectedCaption() const;
    TContactNodeKind SelectedKind() const;

    QTreeWidget* TreeUserList = nullptr;
    QLineEdit* edtSearch = nullptr;
    QListWidget* ListBoxSearch = nullptr;

    static const QString SearchPrompt;

Q_SIGNALS:
    void ContactActivated(TMeInfo* Contact);      // double-click on the tree
    void SearchResultActivated(TMeInfo* Contact); // double-click on a result
    void ContextMenuRequested(const QPoint& GlobalPos);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetPromptStyle(bool Prompt);
    QTreeWidgetItem* MakeContactItem(TMeInfo* Contact) const;

    TContactTreeModel& FModel;
};
