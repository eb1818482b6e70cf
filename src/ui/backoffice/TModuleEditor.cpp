/*
 * Builds the editor that windows receive as a value. The lambda owns the menu items and opens a
 * modal TfrmOption each time it is called. It returns the dialog's ModuleList only when the dialog
 * is accepted, and nullopt when it is closed any other way.
 */
#include "ui/backoffice/TModuleEditor.h"

#include "ui/common/TfrmOption.h"

TModuleEditor ModuleEditorDialog(QList<TModuleItem> MenuItems)
{
    // The items are moved into the lambda once, so each call reuses the same list without taking
    // it from the caller again.
    return [Items = std::move(MenuItems)](TModuleEditMode Mode, const QString& DepartmentModules,
                                          const QString& Edited,
                                          QWidget* Parent) -> std::optional<QString> {
        TfrmOption Editor(Items, Mode, DepartmentModules, Edited, Parent);
        if (Editor.exec() != QDialog::Accepted)
            return std::nullopt;
        return Editor.ModuleList();
    };
}
