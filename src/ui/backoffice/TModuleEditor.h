#pragma once

#include "core/ModuleList.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Runs the permission editor for the record being edited and gives back the list it wrote,
// or nothing when it was left without saving. Windows take it as a value so tests can tick
// the editor's rows themselves.
using TModuleEditor =
    std::function<std::optional<QString>(TModuleEditMode Mode, const QString& DepartmentModules,
                                         const QString& Edited, QWidget* Parent)>;

// The modal editor over the main menu's items.
TModuleEditor ModuleEditorDialog(QList<TModuleItem> MenuItems);
