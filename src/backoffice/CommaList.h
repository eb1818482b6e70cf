#pragma once

#include <QString>
#include <QStringList>

// Module tags and goods codes are kept as comma-separated lists ("0,81,88", "AU,CU").
namespace CommaList {

// The items of List, split at commas and blanks; a double-quoted item may hold either.
// Empty items are dropped.
QStringList Split(const QString& List);
// True when Item equals one of List's items, ignoring letter case: "8" is not in "0,81,88".
bool Contains(const QString& Item, const QString& List);

} // namespace CommaList

inline bool InCommaList(const QString& Item, const QString& List)
{
    return CommaList::Contains(Item, List);
}
