/*
 * Reads and writes comma lists of module numbers for the permission editor. ModuleEditorRows
 * builds rows from the menu, ticked through ModuleListContains, and WriteModuleList turns the
 * ticked rows back into a list.
 */
#include "ModuleList.h"

bool ModuleListContains(const QString& ModuleList, int Tag)
{
    // Items are trimmed and compared as text, so " 21" matches 21 but "021" does not.
    const QString Wanted = QString::number(Tag);
    for (const QString& Item : ModuleList.split(QLatin1Char(',')))
        if (Item.trimmed() == Wanted)
            return true;
    return false;
}

QList<TModuleRow> ModuleEditorRows(const QList<TModuleItem>& Items, TModuleEditMode Mode,
                                   const QString& DepartmentModules, const QString& Edited)
{
    QList<TModuleRow> Rows;
    for (const TModuleItem& Item : Items) {
        if (Item.Tag == 0 || Item.Caption == QLatin1String("-"))
            continue;
        if (Mode == TModuleEditMode::Staff && !ModuleListContains(DepartmentModules, Item.Tag))
            continue;
        Rows.append({Item.Caption, Item.Tag, ModuleListContains(Edited, Item.Tag)});
    }
    return Rows;
}

QString WriteModuleList(const QList<TModuleRow>& Rows)
{
    // Ticked rows 21 and 89 give "0,21,89".
    QString List = QStringLiteral("0");
    for (const TModuleRow& Row : Rows)
        if (Row.Ticked)
            List += QLatin1Char(',') + QString::number(Row.Tag);
    return List;
}
