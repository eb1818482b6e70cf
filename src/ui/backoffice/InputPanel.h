#pragma once

class QWidget;

// Inputs placed directly on a panel whose "required" property is true must not be empty: the
// first empty one gets "<its tool tip>不能为空！" and the focus, and the check fails.
bool CheckRequiredInputs(QWidget* Panel);

// Enables or disables every input placed directly on the panel (labels stay as they are);
// enabled inputs get a white background and disabled ones silver, except radio buttons.
void SetInputPanelEditable(QWidget* Panel, bool Editable);
