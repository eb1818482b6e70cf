/*
 * Makes Enter act as Tab in a back-office window's input controls and turns the wheel over an item
 * view into single-row arrow moves. Install attaches one filter, owned by the window, to the
 * window and to every child it has at that moment. eventFilter swallows plain Return or Enter in
 * inputs after FocusNext moves the focus on. It also swallows each wheel event aimed at an item
 * view or its direct child, replaying it as one arrow press only when the view has focus.
 */
#include "ui/backoffice/TBackOfficeKeyFilter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

namespace {

bool IsInput(QObject* O)
{
    // Check boxes, radio and tool buttons count as inputs; for a push button, Enter passes through
    // to the button.
    if (qobject_cast<QAbstractButton*>(O))
        return !qobject_cast<QAbstractButton*>(O)->inherits("QPushButton");
    return qobject_cast<QLineEdit*>(O) || qobject_cast<QComboBox*>(O) ||
           qobject_cast<QAbstractSpinBox*>(O) || qobject_cast<QPlainTextEdit*>(O) ||
           qobject_cast<QTextEdit*>(O);
}

// The next control Tab would reach: the inner editor of a spin box or combo box counts as
// its owner, so the focus leaves the control instead of landing inside it.
void FocusNext(QWidget* From)
{
    QWidget* Owner = From;
    // Climbs while the widget is its parent's focus proxy, e.g. from the line edit inside a spin
    // box to the spin box itself.
    while (Owner->focusProxy() == nullptr && Owner->parentWidget() &&
           Owner->parentWidget()->focusProxy() == Owner)
        Owner = Owner->parentWidget();
    // Walks the focus chain once round; when no widget qualifies, the focus stays where it was.
    for (QWidget* W = Owner->nextInFocusChain(); W && W != Owner; W = W->nextInFocusChain()) {
        if (W->isVisible() && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) &&
            W->window() == Owner->window() && !Owner->isAncestorOf(W) && !W->focusProxy()) {
            W->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

void TBackOfficeKeyFilter::Install(QWidget* Window)
{
    auto* Filter = new TBackOfficeKeyFilter(Window);
    Window->installEventFilter(Filter);
    for (QWidget* W : Window->findChildren<QWidget*>())
        W->installEventFilter(Filter);
}

bool TBackOfficeKeyFilter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) &&
            Key->modifiers() == Qt::NoModifier && IsInput(Watched)) {
            if (auto* W = qobject_cast<QWidget*>(Watched))
                FocusNext(W);
            // The key is swallowed even when Watched is not a widget.
            return true;
        }
        return false;
    }
    if (Event->type() == QEvent::Wheel) {
        QObject* Target = Watched;
        // Wheel events reach the grid's viewport first.
        if (!qobject_cast<QAbstractItemView*>(Target) && Target->parent())
            Target = Target->parent();
        auto* Grid = qobject_cast<QAbstractItemView*>(Target);
        if (!Grid)
            return false;
        if (Grid->hasFocus()) {
            const int Delta = static_cast<QWheelEvent*>(Event)->angleDelta().y();
            if (Delta != 0) {
                // Only the sign counts: an angleDelta y of -120 or -15 each gives exactly one
                // Key_Down.
                QKeyEvent Arrow(QEvent::KeyPress, Delta < 0 ? Qt::Key_Down : Qt::Key_Up,
                                Qt::NoModifier);
                QApplication::sendEvent(Grid, &Arrow);
            }
        }
        // A grid without focus still consumes the wheel, so it does not scroll.
        return true;
    }
    return false;
}
