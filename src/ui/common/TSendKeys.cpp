/*
 * Watches the memo's key presses through an event filter and turns the chosen send key into a call
 * to Send, leaving every other key to the memo. The checked menu item is the only record of the
 * choice.
 */
#include "ui/common/TSendKeys.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

TSendKeys::TSendKeys(QPlainTextEdit* Memo, QToolButton* MenuButton, std::function<void()> Send)
    : QObject(Memo), FMemo(Memo), FSend(std::move(Send))
{
    auto* Menu = new QMenu(MenuButton);
    FByEnter = Menu->addAction(QStringLiteral("按Enter发送"));
    FByCtrlEnter = Menu->addAction(QStringLiteral("按Ctrl+Enter发送"));
    auto* Group = new QActionGroup(Menu);
    for (QAction* Item : {FByEnter, FByCtrlEnter}) {
        Item->setCheckable(true);
        Group->addAction(Item);
    }
    FByCtrlEnter->setChecked(true);
    MenuButton->setMenu(Menu);
    MenuButton->setPopupMode(QToolButton::InstantPopup);
    Memo->installEventFilter(this);
}

bool TSendKeys::SendKeyIsEnter() const
{
    return FByEnter->isChecked();
}

void TSendKeys::SetSendKeyIsEnter(bool Value)
{
    (Value ? FByEnter : FByCtrlEnter)->setChecked(true);
}

bool TSendKeys::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FMemo && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
            const bool Ctrl = Key->modifiers() & Qt::ControlModifier;
            // The key sends when Ctrl's presence differs from the Enter mode. With Ctrl+Enter
            // chosen, plain Enter gives Ctrl false and mode false; they are equal, so the key
            // passes on as a new line.
            if (Ctrl != SendKeyIsEnter()) {
                FSend();
                return true;
            }
        }
    }
    return QObject::eventFilter(Watched, Event);
}
