/*
 * Implements the two-mode button bar. The four fixed buttons are kept in FButtons by caption,
 * input-only extras and browse-only widgets are registered later, and denied captions are kept in
 * FDenied. Each setter here ends in Apply, which recomputes every button's text and enabled state,
 * the grid and the panel from FInput, FAdding, FDenied and FGridAllowed.
 */
#include "ui/backoffice/TEditModeBar.h"

#include "ui/backoffice/InputPanel.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString AddText = QStringLiteral("新增");
const QString EditText = QStringLiteral("编辑");
const QString DeleteText = QStringLiteral("删除");
const QString SaveText = QStringLiteral("保存");
const QString CancelText = QStringLiteral("取消");

} // namespace

TEditModeBar::TEditModeBar(QWidget* Grid, QWidget* Panel, QWidget* Parent)
    : QWidget(Parent), FGrid(Grid), FPanel(Panel)
{
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    // There is no separate cancel button: in input mode the pressed "新增" or "编辑" is relabelled to
    // read "取消".
    for (const QString& Caption : {AddText, EditText, DeleteText, SaveText}) {
        auto* B = new QPushButton(Caption, this);
        B->setObjectName(Caption);
        FButtons.insert(Caption, B);
        Layout->addWidget(B);
    }
    // The stretch stays last; AddInputButton inserts before it.
    Layout->addStretch();
    // In input mode the other mode button is disabled, so a click here can only come from the
    // button now reading "取消".
    connect(FButtons[AddText], &QPushButton::clicked, this, [this] {
        if (FInput)
            Q_EMIT CancelRequested();
        else
            Q_EMIT AddRequested();
    });
    connect(FButtons[EditText], &QPushButton::clicked, this, [this] {
        if (FInput)
            Q_EMIT CancelRequested();
        else
            Q_EMIT EditRequested();
    });
    connect(FButtons[DeleteText], &QPushButton::clicked, this, &TEditModeBar::DeleteRequested);
    connect(FButtons[SaveText], &QPushButton::clicked, this, &TEditModeBar::SaveRequested);
    Apply();
}

QPushButton* TEditModeBar::Button(const QString& Caption) const
{
    return FButtons.value(Caption);
}

QPushButton* TEditModeBar::AddInputButton(const QString& Caption)
{
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(Caption);
    auto* Layout = static_cast<QHBoxLayout*>(layout());
    // count() - 1 is the stretch's index, so each extra lands after the buttons already there and
    // before the stretch.
    Layout->insertWidget(Layout->count() - 1, B);
    FButtons.insert(Caption, B);
    FInputButtons << B;
    Apply();
    return B;
}

void TEditModeBar::SetAllowed(const QString& Caption, bool Allowed)
{
    if (Allowed)
        FDenied.remove(Caption);
    else
        FDenied.insert(Caption, true);
    Apply();
}

void TEditModeBar::SetGridAllowed(bool Allowed)
{
    FGridAllowed = Allowed;
    Apply();
}

void TEditModeBar::EnterInput(bool Adding)
{
    FInput = true;
    FAdding = Adding;
    Apply();
}

void TEditModeBar::LeaveInput()
{
    FInput = false;
    FAdding = false;
    Apply();
}

void TEditModeBar::Apply()
{
    FButtons[AddText]->setText(FInput && FAdding ? CancelText : AddText);
    FButtons[EditText]->setText(FInput && !FAdding ? CancelText : EditText);
    // Example: after EnterInput(true), "新增" reads "取消" and stays enabled even if denied, "编辑" and
    // "删除" are disabled, and "保存" is enabled.
    FButtons[AddText]->setEnabled(FInput ? FAdding : Allowed(AddText));
    FButtons[EditText]->setEnabled(FInput ? !FAdding : Allowed(EditText));
    FButtons[DeleteText]->setEnabled(!FInput && Allowed(DeleteText));
    FButtons[SaveText]->setEnabled(FInput);
    for (QPushButton* B : FInputButtons)
        B->setEnabled(FInput && Allowed(B->objectName()));
    for (const QPointer<QWidget>& W : FBrowseOnly)
        if (W)
            W->setEnabled(!FInput);
    if (FGrid)
        FGrid->setEnabled(!FInput && FGridAllowed);
    if (FPanel)
        SetInputPanelEditable(FPanel, FInput);
}
