/*
 * Wires a chat window's capture button and menu to a shared capture. The checked menu item is read
 * each time a capture starts and decides whether the window hides. A saved picture goes to the
 * Insert callback.
 */
#include "ui/common/TCaptureControls.h"

#include "ui/common/TScreenCapture.h"

#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

TCaptureControls::TCaptureControls(QToolButton* Shot, QToolButton* MenuButton, QWidget* Owner,
                                   TScreenCapture* Capture,
                                   std::function<void(const TImageItem&)> Insert)
    : QObject(Owner)
    , FOwner(Owner)
    , FCapture(Capture)
    , FInsert(std::move(Insert))
{
    auto* Menu = new QMenu(MenuButton);
    auto* Group = new QActionGroup(Menu);
    FKeep = Menu->addAction(QStringLiteral("不隐藏当前窗口"));
    FHide = Menu->addAction(QStringLiteral("隐藏当前窗口"));
    // Both items sit in one exclusive group and both start a capture, so choosing one sets the
    // mode and captures at once.
    for (QAction* Action : {FKeep, FHide}) {
        Action->setCheckable(true);
        Group->addAction(Action);
        connect(Action, &QAction::triggered, this, &TCaptureControls::StartCapture);
    }
    FKeep->setChecked(true);
    MenuButton->setMenu(Menu);
    MenuButton->setPopupMode(QToolButton::InstantPopup);
    connect(Shot, &QToolButton::clicked, this, &TCaptureControls::StartCapture);
}

bool TCaptureControls::HideWindow() const
{
    return FHide->isChecked();
}

void TCaptureControls::StartCapture()
{
    if (!FCapture)
        return;
    // The chat window may be closed while the user is still choosing a region.
    const QPointer<QObject> Alive(this);
    // Alive turns null if this object is deleted before the capture ends; a cancelled or unsaved
    // capture brings no item, so nothing is inserted.
    FCapture->Start(FOwner->window(), HideWindow(),
                    [this, Alive](std::optional<TImageItem> Item, bool) {
                        if (Alive && Item)
                            FInsert(*Item);
                    });
}
