/*
 * Treats a panel's direct child widgets as a form: one helper finds the first required input left
 * blank, the other locks or unlocks all inputs and recolours them.
 */
#include "ui/backoffice/InputPanel.h"

#include "ui/common/TMessageBoxService.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

bool IsEmpty(QWidget* W)
{
    if (auto* E = qobject_cast<QLineEdit*>(W))
        return E->text().trimmed().isEmpty();
    // No current item counts as empty. When the item carries data, an empty data string counts as
    // empty even if its text shows something, so a placeholder item with empty data does not pass.
    if (auto* C = qobject_cast<QComboBox*>(W))
        return C->currentIndex() < 0 ||
               (C->currentData().isValid() ? C->currentData().toString().isEmpty()
                                           : C->currentText().trimmed().isEmpty());
    if (auto* M = qobject_cast<QPlainTextEdit*>(W))
        return M->toPlainText().trimmed().isEmpty();
    // Other widget types never count as empty, so a required flag on them has no effect.
    return false;
}

} // namespace

bool CheckRequiredInputs(QWidget* Panel)
{
    for (QWidget* W : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!W->property("required").toBool() || !IsEmpty(W))
            continue;
        MessageBoxes().Information(W->toolTip() + QStringLiteral("不能为空！"), Panel);
        W->setFocus();
        return false;
    }
    return true;
}

void SetInputPanelEditable(QWidget* Panel, bool Editable)
{
    for (QWidget* W : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(W))
            continue;
        W->setEnabled(Editable);
        // Radio buttons are enabled or disabled but keep their palette.
        if (qobject_cast<QRadioButton*>(W))
            continue;
        QPalette P = W->palette();
        P.setColor(QPalette::Base, Editable ? Qt::white : QColor(192, 192, 192));
        // The style's grey for disabled text vanishes on silver; a locked record must still read.
        P.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        W->setPalette(P);
    }
}
