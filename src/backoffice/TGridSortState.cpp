/*
 * Remembers a grid's sort column and direction from title clicks, and puts an arrow on that
 * column's caption.
 */
#include "backoffice/TGridSortState.h"

bool TGridSortState::Click(const QString& Field)
{
    FAscending = !(FField == Field && FAscending);
    FField = Field;
    return FAscending;
}

QString TGridSortState::Title(const QString& Field, const QString& Caption) const
{
    if (FField.isEmpty() || Field != FField)
        return Caption;
    return (FAscending ? QStringLiteral("↑") : QStringLiteral("↓")) + Caption;
}
