#pragma once

#include <QList>
#include <QString>

// Module rights: every menu item carries a module number, and a user or department holds the
// numbers it may use as a comma list such as "0,21,89".

// True when Tag, written in decimal, is one item of the comma list.
bool ModuleListContains(const QString& ModuleList, int Tag);

// A menu item the permission editor can grant.
struct TModuleItem
{
    QString Caption;
    int Tag = 0;
};

struct TModuleRow
{
    QString Caption;
    int Tag = 0;
    bool Ticked = false;
};

enum class TModuleEditMode
{
    Department, // every item, ticked when the department holds it
    Staff,      // only what the staff member's department holds, ticked when the member does
};

// The rows of the permission editor, in menu order. DepartmentModules matters in staff mode
// only; Edited is the list of the record being edited.
QList<TModuleRow> ModuleEditorRows(const QList<TModuleItem>& Items, TModuleEditMode Mode,
                                   const QString& DepartmentModules, const QString& Edited);

// "0" and then ",tag" for every ticked row, in row order: a list written here keeps the
// untagged items visible.
QString WriteModuleList(const QList<TModuleRow>& Rows);
