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

// Text bound for a text column: a field that was never filled is bound as '' rather than as
// NULL, which the NOT NULL columns would refuse and the views' comparisons would never match.
inline QString BoundText(const QString& Value)
{
    return Value.isNull() ? QStringLiteral("") : Value;
}
