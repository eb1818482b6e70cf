/*
 * Returns the expression patterns of one engine, each built once as a function-local static and
 * handed out by reference.
 */
#include "backoffice/TSqlDialect.h"

const TSqlDialect& TSqlDialect::Of(TBackOfficeEngine Engine)
{
    // Spaces become commas and both sides are wrapped in commas, so code "ab" matches in "x ab,y"
    // but not in "abc".
    static const TSqlDialect SQLite{
        QStringLiteral("instr(',' || lower(replace(COALESCE(%1, ''), ' ', ',')) || ',', ',' || "
                       "lower(?) || ',') > 0"),
        QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END"),
        // Stored as "yyyy-MM-dd hh:mm:ss" text.
        QStringLiteral("substr(%1, 1, 10)")};
    static const TSqlDialect PostgreSQL{QString(), QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END"),
                                        QStringLiteral("CAST(%1 AS date)")};
    static const TSqlDialect SqlServer{
        QStringLiteral("CHARINDEX(',' + lower(?) + ',', ',' + lower(replace(COALESCE(%1, ''), ' ', "
                       "',')) + ',') > 0"),
        QStringLiteral("CASE WHEN %1 = 1 THEN 1 ELSE 0 END"), QStringLiteral("CAST(%1 AS date)")};
    switch (Engine) {
    case TBackOfficeEngine::PostgreSQL:
        return PostgreSQL;
    case TBackOfficeEngine::SqlServer:
        return SqlServer;
    case TBackOfficeEngine::SQLite:
        // SQLite leaves the switch and is returned below, as is any value outside the three cases.
        break;
    }
    return SQLite;
}
