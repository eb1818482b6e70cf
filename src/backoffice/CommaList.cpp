/*
 * Splits comma- or blank-separated lists into items and tests membership by whole item. Contains
 * builds on Split, so both share one notion of an item.
 */
#include "backoffice/CommaList.h"

namespace CommaList {

QStringList Split(const QString& List)
{
    QStringList Items;
    QString Current;
    bool Quoted = false;
    auto Flush = [&] {
        if (!Current.isEmpty())
            Items << Current;
        Current.clear();
    };
    for (const QChar C : List) {
        // A quote only switches quoting and is never kept: "a,b",c gives the items a,b and c, and
        // "" gives nothing.
        if (C == QLatin1Char('"'))
            Quoted = !Quoted;
        else if (!Quoted && (C == QLatin1Char(',') || C.isSpace()))
            Flush();
        else
            Current += C;
    }
    Flush();
    return Items;
}

bool Contains(const QString& Item, const QString& List)
{
    for (const QString& I : Split(List))
        if (I.compare(Item, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace CommaList
