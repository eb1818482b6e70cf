#pragma once

#include <QString>
#include <QVariantList>

// SQL text with positional placeholders and the values bound to them, in order. Values never
// become part of the text.
struct THistoryStatement
{
    QString Sql;
    QVariantList Values;
};
